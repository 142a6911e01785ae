// The path follower that walks passengers: constant speed on game time, facing the way it goes,
// stopping at the last point (or looping), and telling its object when it has arrived.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/motion/PathFollower.h"

namespace {

class PathArrivalLog : public br::Component {
public:
    int arrived = 0;
    void Arrived() { ++arrived; }
};

struct Walk {
    br::Engine engine{[] {
        br::EngineConfig c;
        c.logToStderr = false;
        return c;
    }()};
    br::GameObject* walker = engine.createObject("Walker");
    br::PathFollower* follower = walker->addComponent<br::PathFollower>();
    Walk(std::vector<glm::vec3> points) {
        br::GameObject* path = engine.createObject("Path");
        for (auto& p : points) engine.createObject("P", path)->transform().setPosition(p);
        follower->path = path;
        engine.frame(1.0 / 60);
    }
    void run(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine.frame(1.0 / 60);
    }
};

}  // namespace

BR_COMPONENT(PathArrivalLog) {
    c.op("Arrived", &PathArrivalLog::Arrived);
}

TEST(PathFollowerTest, WalksAtItsSpeedAroundCornersAndStopsAtTheEnd) {
    Walk w({{0, 0, 0}, {0, 0, 2}, {3, 0, 2}});
    auto* log = w.walker->addComponent<PathArrivalLog>();
    w.follower->onArrived = "Arrived";
    w.follower->speed = 1.0f;
    w.follower->startFollowing();
    w.run(1.0f);
    EXPECT_NEAR(w.walker->transform().position().z, 1.0f, 0.03f);
    EXPECT_NEAR(w.walker->transform().eulerAngles().y, 0.0f, 0.5f) << "faces along +z";
    w.run(2.0f);  // 3 m: one metre past the corner
    EXPECT_NEAR(w.walker->transform().position().x, 1.0f, 0.03f);
    EXPECT_NEAR(w.walker->transform().position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(w.walker->transform().eulerAngles().y, 90.0f, 0.5f);
    EXPECT_TRUE(w.follower->following());
    w.run(3.0f);
    EXPECT_FALSE(w.follower->following());
    EXPECT_NEAR(glm::length(w.walker->transform().position() - glm::vec3(3, 0, 2)), 0.0f, 1e-3f);
    EXPECT_EQ(log->arrived, 1);
}

TEST(PathFollowerTest, HoldsWhileTimeStandsStillAndLoopsWhenAsked) {
    Walk w({{0, 0, 0}, {0, 0, 4}});
    w.follower->StartFollowing();
    w.engine.setTimeScale(0);
    w.run(2.0f);
    EXPECT_NEAR(w.walker->transform().position().z, 0.0f, 1e-4f);
    w.engine.setTimeScale(1);
    w.follower->loop = true;
    w.follower->speed = 2.0f;
    w.run(2.5f);  // 5 m on a 4 m path that closes back to its start: 1 m along the way back
    EXPECT_TRUE(w.follower->following());
    EXPECT_NEAR(w.walker->transform().position().z, 3.0f, 0.05f);
    Walk empty({});
    empty.follower->startFollowing();
    EXPECT_FALSE(empty.follower->following());
}
