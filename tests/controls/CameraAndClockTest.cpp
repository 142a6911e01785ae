// The follow camera's views and the level clock.
#include <gtest/gtest.h>

#include "level/LevelTestSupport.h"

namespace {

using leveltest::LevelTest;
using nlohmann::json;

class FollowCameraTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        assets.prefab("truck5", json::parse(R"({"name": "truck5", "children": [
            {"name": "CubeCamara", "position": [0, 6, -14]}, {"name": "BackViewCamara", "position": [0, 4, 14]},
            {"name": "topviewcamera", "position": [0, 30, -7]}, {"name": "levelCompCam", "position": [10, 3, 1]}]})"));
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
    for (auto [view, anchor] : {std::pair{1, "CubeCamara"}, {2, "BackViewCamara"}, {3, "topviewcamera"}}) {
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
    newsmoothfollow::displaySeconds = 42;
    run(5);
    EXPECT_EQ(newsmoothfollow::displaySeconds, 42);
}

}  // namespace
