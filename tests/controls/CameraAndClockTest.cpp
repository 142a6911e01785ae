// The follow camera's views, how it keeps clear of scenery, and the level clock; the same clearance
// for the trailing camera and the camera rig.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/LevelTestSupport.h"

namespace {

using leveltest::LevelTest;
using nlohmann::json;

// Puts a camera behind a bus or a target, runs whole frames, and measures where the camera ends up
// and which way it points. Scenery goes in as box colliders, and the same box values feed a
// separate segment test, so the expected result comes from plain geometry and not from the
// engine's own cast. The follow camera tests share a fixture that must run a frame before the bus
// can be looked up. View, start flag and clock are static state, so tests set the values they
// depend on before stepping.
struct Box {
    glm::vec3 centre, size;
    glm::vec3 lo() const { return centre - size / 2.0f; }
    glm::vec3 hi() const { return centre + size / 2.0f; }
};

// Does the segment a-b pass through the box (slab test)?
bool crosses(const glm::vec3& a, const glm::vec3& b, const Box& box) {
    // The part of the segment inside all slabs so far is t0 to t1, as fractions from a to b. For
    // the wall case, x runs from 5 to -9 and the wall spans -3.25 to -2.75, giving about 0.554 to
    // 0.589. The other axes don't narrow that, so the segment crosses.
    float t0 = 0, t1 = 1;
    const glm::vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // An axis without movement can't be divided by, so the start must already lie within that
        // slab. When a equals b every axis comes here, which turns the call into a point-in-box
        // test.
        if (std::abs(d[i]) < 1e-7f) {
            if (a[i] < box.lo()[i] || a[i] > box.hi()[i]) return false;
            continue;
        }
        float u = (box.lo()[i] - a[i]) / d[i], v = (box.hi()[i] - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

// The collider gets the box's full size around its centre, so physics and crosses() judge the same
// volume. Callers keep the pointer to switch the scenery off later.
br::GameObject* addScenery(br::Engine& e, const char* name, const Box& box) {
    br::GameObject* o = e.createObject(name);
    o->transform().setPosition(box.centre);
    o->addComponent<br::BoxCollider>()->size = box.size;
    return o;
}

class FollowCameraTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        json prefab = json::parse(R"({"name": "truck5", "children": [
            {"name": "CubeCamara", "position": [0, 6, -14]}, {"name": "BackViewCamara", "position": [0, 4, 14]},
            {"name": "topviewcamera", "position": [0, 30, -7]}, {"name": "levelCompCam", "position": [10, 3, 1]}]})");
        if (withBody) {
            // A 13.5 m bus body, moved by its own rigid body (so not scenery).
            prefab["components"] = json::parse(R"([{"type": "Rigidbody", "isKinematic": true}])");
            prefab["children"].push_back(
                json::parse(R"({"name": "mainBus", "components": [{"type": "BoxCollider",
                "size": [2.55, 2.95, 13.5], "center": [0, 1.975, 0]}]})"));
        }
        assets.prefab("truck5", prefab);
        startWith(json::parse(R"({"objects": [
            {"name": "Playerpos", "position": [5, 0.3, 20], "rotation": [0, 90, 0]},
            {"name": "Main Camera", "position": [0, 50, 0], "components": [{"type": "Camera"},
              {"type": "newsmoothfollow", "timertext": "/Clock"}]},
            {"name": "Clock", "components": [{"type": "UIText"}]}]})"));
        run(1);
        cam = find("Main Camera");
        bus = find("truck5");
        ASSERT_NE(bus, nullptr);
        for (auto [field, name] : {std::pair{&JControlledCar::CubeCamara, "CubeCamara"},
                                   {&JControlledCar::BackViewCamara, "BackViewCamara"},
                                   {&JControlledCar::topviewcamera, "topviewcamera"},
                                   {&JControlledCar::levelCompleteCamera, "levelCompCam"}})
            *field = find(name);
    }
    float distanceTo(const char* anchor) {
        return glm::length(cam->transform().position() - find(anchor)->transform().position());
    }
    br::GameObject* cam = nullptr;
    br::GameObject* bus = nullptr;
    bool withBody = false;
};

TEST_F(FollowCameraTest, NoBusChosenSpawnsTruck5AtTheSpawnPoint) {
    EXPECT_EQ(newsmoothfollow::selectedtruck, std::optional<std::string>("truck5"));
    EXPECT_NEAR(glm::length(bus->transform().position() - glm::vec3(5, 0.3f, 20)), 0.0f, 1e-4);
    EXPECT_NEAR(bus->transform().eulerAngles().y, 90.0f, 1e-3);
    EXPECT_FALSE(JControlledCar::started);
}

TEST_F(FollowCameraTest, StopViewJumpsAndTheOthersApproachWithoutOvershoot) {
    JControlledCar::camview = 4;
    run(1);
    EXPECT_NEAR(distanceTo("levelCompCam"), 0.0f, 1e-4);
    // Off the stop view the camera swings round onto its anchor in 0.4 s.
    JControlledCar::camview = 1;
    run(24);
    EXPECT_NEAR(distanceTo("CubeCamara"), 0.0f, 1e-3);
    for (auto [view, anchor] : {std::pair{2, "BackViewCamara"}, {1, "CubeCamara"}, {3, "topviewcamera"}}) {
        JControlledCar::camview = view;
        const float d0 = distanceTo(anchor);
        run(1);
        const float d1 = distanceTo(anchor);
        EXPECT_NEAR(d1, d0 * (1.0f - 4.0f / 60.0f), 1e-2) << view;
        engine->frame(0.3);  // a long frame: rate x time capped at 1 lands on the anchor
        EXPECT_NEAR(distanceTo(anchor), 0.0f, 1e-3) << view;
    }
    // It looks at the bus.
    const glm::vec3 toBus = glm::normalize(bus->transform().position() - cam->transform().position());
    EXPECT_GT(glm::dot(cam->transform().forward(), toBus), 0.999f);
}

TEST_F(FollowCameraTest, AnInactiveBusLeavesTheCameraWhereItIs) {
    bus->setActive(false);
    const glm::vec3 p = cam->transform().position();
    // This view would jump within one frame, so an unchanged position can't be mistaken for a slow
    // approach.
    JControlledCar::camview = 4;
    run(2);
    EXPECT_EQ(cam->transform().position(), p);
}

TEST_F(FollowCameraTest, ClockShowsWholeElapsedSecondsAndStandsStillInAPause) {
    auto* follow = cam->getComponent<newsmoothfollow>();
    JControlledCar::started = true;
    run(1);  // the first GUI pass after the start resets the clock
    EXPECT_FALSE(follow->gamestarted);
    auto shownAfter = [&](float elapsed) {
        // Moving the start time back fakes the elapsed time, and calling onGUI directly lets no
        // frame time slip in between. Minutes don't roll over into hours: 6000 s shows as 100:00.
        newsmoothfollow::startTime = static_cast<float>(engine->time()) - elapsed;
        follow->onGUI(engine->gui());
        return find("Clock")->getComponent<br::UIText>()->text;
    };
    EXPECT_EQ(shownAfter(0.9f), "00:00");
    EXPECT_EQ(shownAfter(1.0f), "00:01");
    EXPECT_EQ(shownAfter(61.0f), "01:01");
    EXPECT_EQ(shownAfter(6000.0f), "100:00");
    EXPECT_EQ(newsmoothfollow::displayMinutes, 100);
    EXPECT_EQ(newsmoothfollow::displaySeconds, 0);

    newsmoothfollow::startTime = static_cast<float>(engine->time());
    engine->setTimeScale(0);
    run(300);
    EXPECT_EQ(find("Clock")->getComponent<br::UIText>()->text, "00:00");
    engine->setTimeScale(1);
}

TEST_F(FollowCameraTest, ClockWaitsForTheBusToStart) {
    JControlledCar::started = false;
    // A marker value: a clock that ran in these few frames would overwrite it with a number near
    // 0.
    newsmoothfollow::displaySeconds = 42;
    run(5);
    EXPECT_EQ(newsmoothfollow::displaySeconds, 42);
}

TEST_F(FollowCameraTest, StaysOnTheBusSideOfSceneryAndEasesOutWhenItGoes) {
    const glm::vec3 pivot{5, 1.9f, 20};  // the middle of the bus body
    const struct {
        const char* what;
        Box box;
    } cases[] = {
        {"a wall across the road behind the bus", {{-3, 6, 20}, {0.5f, 12, 40}}},
        {"a house the anchor stands in", {{-10, 5, 20}, {8, 10, 8}}},
        {"a canopy roof over the bus", {{0, 5.5f, 20}, {16, 0.6f, 12}}},
        {"a thin fence far behind, below the view", {{-20, 0.6f, 20}, {0.2f, 1.2f, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh level, so that scenery from the previous one doesn't count. This
        // also renews cam and bus.
        SetUp();
        JControlledCar::camview = 1;
        br::GameObject* wall = addScenery(*engine, "Scenery", c.box);
        run(120);
        const bool inTheWay = crosses(pivot, find("CubeCamara")->transform().position(), c.box);
        const glm::vec3 p = cam->transform().position();
        EXPECT_FALSE(crosses(pivot, p, c.box)) << "sees the bus through it";
        // Growing the size by 0.6 adds 0.3 on each side, the clearance required around the camera.
        const Box grown{c.box.centre, c.box.size + glm::vec3(0.6f)};
        EXPECT_FALSE(crosses(p, p, grown)) << "the near plane stays out of it";
        if (!inTheWay) {
            EXPECT_LT(distanceTo("CubeCamara"), 0.05f) << "scenery out of the way changes nothing";
            continue;
        }
        EXPECT_GT(distanceTo("CubeCamara"), 1.0f) << "pulled in";
        // Taken away: the camera eases out along the follow rate, no jump.
        wall->setActive(false);
        // The cast sees the scenery as the last physics step left it: a frame or two late.
        const float d0 = distanceTo("CubeCamara");
        // Three frames at the follow rate leave (14/15)^3, about 0.81 of the distance, so 0.75
        // allows normal easing but catches a jump.
        run(3);
        EXPECT_GT(distanceTo("CubeCamara"), d0 * 0.75f) << "no jump";
        EXPECT_LT(distanceTo("CubeCamara"), d0);
        run(180);
        EXPECT_LT(distanceTo("CubeCamara"), 0.05f) << "back at the anchor";
    }
}

// A bus with its body: reversed up to a wall, the camera never ends inside the bus nor the wall;
// it rises over the bus instead.
class BodiedBusCameraTest : public FollowCameraTest {
protected:
    BodiedBusCameraTest() { withBody = true; }
    // How far the camera stands outside the bus body (m); negative inside.
    float outsideBody() const {
        const glm::vec3 p = bus->transform().inverseTransformPoint(cam->transform().position());
        const glm::vec3 lo{-1.275f, 0.5f, -6.75f}, hi{1.275f, 3.45f, 6.75f};
        const glm::vec3 out = glm::max(lo - p, p - hi);
        const float m = std::max({out.x, out.y, out.z});
        return m <= 0 ? m : glm::length(glm::max(out, glm::vec3(0)));
    }
};

TEST_F(BodiedBusCameraTest, AWallBehindTheBusRaisesTheCameraOverIt) {
    const float rear = 5.0f - 6.75f;  // the bus faces +x from x = 5
    for (const float gap : {6.0f, 2.0f, 0.3f}) {
        SCOPED_TRACE(gap);
        SetUp();
        JControlledCar::camview = 1;
        const Box wall{{rear - gap - 0.25f, 6, 20}, {0.5f, 12, 40}};
        addScenery(*engine, "Wall", wall);
        run(180);
        const glm::vec3 p = cam->transform().position();
        EXPECT_GT(outsideBody(), 1.5f) << "in or against the bus";
        EXPECT_GT(p.x, wall.hi().x + 0.25f) << "in or behind the wall";
        EXPECT_FALSE(crosses(p, bus->transform().transformPoint({0, 1.6f, 0}), wall));
        if (gap < 3.0f) {
            EXPECT_GT(p.y, find("CubeCamara")->transform().position().y + 1.0f) << "rose";
        }
        // It still looks ahead over the bus, not down into it.
        EXPECT_GT(cam->transform().forward().x, 0.3f);
    }
}

TEST_F(FollowCameraTest, BehindViewLooksOverTheBusAtTheRoadAhead) {
    JControlledCar::camview = 1;
    run(120);
    const glm::vec3 f = cam->transform().forward();
    const glm::vec3 toBus = glm::normalize(bus->transform().position() - cam->transform().position());
    EXPECT_GT(f.y, toBus.y + 0.05f) << "aims higher than the bus's foot";
    // The line of sight meets the road (y = 0.3) ahead of the bus's middle.
    ASSERT_LT(f.y, 0.0f);
    // Distance along the view ray to road height. It is positive only for a downward view, hence
    // the assertion before it. The bus faces +x from x = 5, so the ray must land beyond x = 9.
    const float t = (0.3f - cam->transform().position().y) / f.y;
    EXPECT_GT(cam->transform().position().x + t * f.x, 5.0f + 4.0f);
    // The stop view still looks at the bus.
    JControlledCar::camview = 4;
    run(1);
    EXPECT_GT(glm::dot(cam->transform().forward(),
                       glm::normalize(bus->transform().position() - cam->transform().position())),
              0.999f);
}

// The trailing camera and the camera rig: the same rule.
TEST(AuxCameraClearanceTest, TrailingCameraAndRigStayOnTheNearSideOfAWall) {
    brtest::TestAssets assets;
    // The registry is a process-wide singleton and this test has no fixture, so shared state is
    // reset before the engine is made.
    br::Registry::instance().resetShared();
    assets.scene("Test", json::parse(R"({"objects": [
        {"name": "CamLookAt", "position": [0, 1, 0]},
        {"name": "Trailing", "position": [0, 5, -10], "components": [{"type": "SmooothCamera"}]},
        {"name": "Mount", "position": [0, 1, 0], "children": [
          {"name": "Rig", "position": [0, 2, -10]}, {"name": "Pose1", "position": [0, 2, -10]}]},
        {"name": "Switch", "components": [{"type": "CamScript", "Target": "/Mount/Rig",
          "CamAtPos1": "/Mount/Pose1"}]}]})"));
    auto engine = assets.engine(1280, 800);
    ASSERT_TRUE(engine->loadSceneNow("Test"));
    // The wall fills z from -5.25 to -4.75, between the targets at z = 0 and both cameras'
    // starting places at z = -10.
    const Box wall{{0, 5, -5}, {20, 10, 0.5f}};
    br::GameObject* w = addScenery(*engine, "Wall", wall);
    brtest::frames(*engine, 60);
    for (const char* name : {"Trailing", "Rig"}) {
        const glm::vec3 p = engine->findIncludingInactive(name)->transform().position();
        // -4.75 is the wall face towards the target, so a camera inside the wall fails too.
        EXPECT_GT(p.z, -5.0f + 0.25f) << name << " stays in front of the wall";
    }
    w->setActive(false);
    brtest::frames(*engine, 300);
    for (const char* name : {"Trailing", "Rig"}) {
        const glm::vec3 p = engine->findIncludingInactive(name)->transform().position();
        // Half a unit of slack from the original z = -10 leaves room for easing that hasn't fully
        // settled after 300 frames.
        EXPECT_LT(p.z, -9.5f) << name << " eased back out";
    }
}

}  // namespace
