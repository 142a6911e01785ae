// The bus controller: level start, crashes and obstacles, the destination, the camera button, the
// sideways offset and the pause operation.
#include <gtest/gtest.h>

#include "BusStopSceneFixture.h"
#include "LevelTestSupport.h"
#include "controls/Haptics.h"
#include "platform/audio/Audio.h"
#include "platform/motion/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

namespace {

// Each test gets a freshly loaded stop scene and calls the bus's handlers itself with hand-made
// contacts, so no car or cone has to be driven into. Much of the state checked here is static in
// JControlledCar and outlives a single bus object.
class BusControllerTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        startWith(leveltest::busStopScene());
        // The two frames let the level start finish. The tests take the state it leaves as their
        // starting point.
        run(2);
        bus = find("Bus")->getComponent<JControlledCar>();
        ASSERT_NE(bus, nullptr);
    }
    // Fills in only the tag and a name that stands for nothing, so the tag alone decides how the
    // bus reacts.
    br::Collision hitBy(const std::string& tag) {
        br::Collision c;
        c.otherTag = tag;
        c.otherName = "thing";
        return c;
    }
    JControlledCar* bus = nullptr;
};

TEST_F(BusControllerTest, LevelStartPreparesTheSharedStateAndScene) {
    EXPECT_EQ(JControlledCar::mee.get(), bus);
    EXPECT_EQ(JControlledCar::camview, 1);
    EXPECT_TRUE(JControlledCar::started);
    EXPECT_TRUE(JControlledCar::Is_PlayGUI);
    EXPECT_TRUE(JControlledCar::disableLoadDrag);
    EXPECT_FALSE(find("levelfailpage")->activeSelf());
    EXPECT_FALSE(find("Seated")->activeSelf());
    EXPECT_FALSE(find("Bus")->getComponent<br::Rigidbody>()->isKinematic);
    EXPECT_TRUE(find("BusStop_1")->activeSelf());
    // One or two members stand for each hidden group: the second boarding group and both leaving
    // groups. The first boarding group stays visible because its stop comes next.
    for (const char* hidden : {"BusStop_2", "BusStop_3", "BusStop_4", "U2_0", "D1_0", "D2_1"})
        EXPECT_FALSE(find(hidden)->activeSelf()) << hidden;
    EXPECT_TRUE(find("U1_2")->activeSelf());
    EXPECT_EQ(JControlledCar::GameCam.get(), find("Main Camera"));
    EXPECT_EQ(engine->timeScale(), 1.0f);  // only level 1 starts frozen
}

TEST_F(BusControllerTest, TwoCrashesCountAndTheThirdFailsAndHidesTheHealthDisplay) {
    bus->onCollisionEnter(hitBy("AIcars"));
    runSeconds(1.05);
    bus->onCollisionEnter(hitBy("crashPoint"));
    EXPECT_EQ(JControlledCar::crashPointsNum, 2);
    EXPECT_FALSE(find("levelfailpage")->activeSelf());
    EXPECT_TRUE(find("GUI_Health")->activeSelf());
    runSeconds(1.05);
    bus->onCollisionEnter(hitBy("obstacle"));
    EXPECT_EQ(JControlledCar::crashPointsNum, 0);  // the fail starts a fresh count
    EXPECT_TRUE(find("levelfailpage")->activeSelf());
    EXPECT_FALSE(find("GUI_Health")->activeSelf());
    EXPECT_FALSE(find("busControls")->activeSelf());
    EXPECT_FALSE(JControlledCar::Is_PlayGUI);
    EXPECT_FALSE(JControlledCar::disableLoadDrag);
    runSeconds(0.2);
    EXPECT_NEAR(find("Controller Buttons")->transform().localScale().x, 0.0f, 1e-4);
    EXPECT_NEAR(find("Pause")->transform().localScale().y, 0.0f, 1e-4);
}

// One impact is one crash: whatever the bus touches within a second of a counted crash (the next
// cone of a row, a car bouncing back) costs no further heart; a second later it counts again.
TEST_F(BusControllerTest, ContactsWithinASecondOfACrashAreTheSameImpact) {
    bus->onCollisionEnter(hitBy("obstacle"));
    for (const char* tag : {"obstacle", "AIcars", "crashPoint"}) {
        runSeconds(0.3);
        bus->onCollisionEnter(hitBy(tag));
        EXPECT_EQ(JControlledCar::crashPointsNum, 1) << tag;
    }
    runSeconds(0.15);  // 1.05 s after the counted crash (the later contacts do not extend it)
    bus->onCollisionEnter(hitBy("AIcars"));
    EXPECT_EQ(JControlledCar::crashPointsNum, 2);
    bus->onCollisionEnter(hitBy("ObstacleTrig"));
    EXPECT_TRUE(find("levelfailpage")->activeSelf()) << "the obstacle barrier fails at once";
}

// A counted crash shows: the heart it costs pops out of its place (the rightmost whole one), also at
// the third crash, which hides the health display; the camera shakes for a moment; the crash
// sound plays.
TEST_F(BusControllerTest, ACrashPopsItsHeartAndShakesTheCamera) {
    br::Camera* camera = find("Main Camera")->getComponent<br::Camera>();
    br::GameObject* heart = find("HeartPop");
    auto* image = heart->getComponent<br::UIImage>();
    EXPECT_EQ(image->color.a, 0.0f) << "nothing pops before a crash";
    const float places[] = {250, 200, 150};
    for (int n = 1; n <= 3; ++n) {
        const glm::vec3 camAt = camera->transform().position();
        bus->onCollisionEnter(hitBy("AIcars"));
        runSeconds(0.1);
        EXPECT_EQ(heart->transform().localPosition().x, places[n - 1]) << n;
        EXPECT_GT(image->color.a, 0.5f) << n;
        EXPECT_GT(heart->transform().localScale().x, 1.3f) << n;
        EXPECT_GT(glm::length(camera->shakeOffset), 0.05f) << n;
        EXPECT_EQ(camera->transform().position(), camAt) << "the shake leaves the camera's own course alone";
        runSeconds(0.95);
        EXPECT_EQ(image->color.a, 0.0f) << n;
        EXPECT_EQ(camera->shakeOffset, glm::vec3(0.0f)) << n;
    }
    EXPECT_TRUE(find("levelfailpage")->activeSelf());
}

TEST_F(BusControllerTest, WithShakeOffTheCameraStaysStillButTheHeartStillPops) {
    engine->prefs().setString("Shake", "Off");
    bus->onCollisionEnter(hitBy("crashPoint"));
    for (int f = 0; f < 20; ++f) {
        run(1);
        EXPECT_EQ(find("Main Camera")->getComponent<br::Camera>()->shakeOffset, glm::vec3(0.0f)) << f;
    }
    EXPECT_GT(find("HeartPop")->getComponent<br::UIImage>()->color.a, 0.0f);
}

// The bus's side against fixed scenery (a house, a trunk, a wall) knocks: a thud or scrape and a
// small shake, no crash, once while it rubs along; what it meets under its floor is the ground.
TEST_F(BusControllerTest, SceneryKnocksWithoutACrash) {
    auto scenery = [&](float aboveBus) {
        br::Collision c = hitBy("Untagged");
        c.point = bus->transform().position() + glm::vec3(1.2f, aboveBus, 4.0f);
        return c;
    };
    auto* scrape = find("ScrapeSound")->getComponent<br::AudioSource>();
    bus->onCollisionEnter(scenery(0.0f));
    run(2);
    EXPECT_FALSE(scrape->isPlaying()) << "the ground";
    bus->onCollisionEnter(scenery(1.5f));
    run(6);
    EXPECT_TRUE(scrape->isPlaying());
    const float shake = glm::length(find("Main Camera")->getComponent<br::Camera>()->shakeOffset);
    EXPECT_GT(shake, 0.01f);
    EXPECT_EQ(JControlledCar::crashPointsNum, 0);
    EXPECT_EQ(find("HeartPop")->getComponent<br::UIImage>()->color.a, 0.0f);
    scrape->stop();
    bus->onCollisionEnter(scenery(1.0f));  // still rubbing along
    run(1);
    EXPECT_FALSE(scrape->isPlaying());
    runSeconds(0.7);
    bus->onCollisionEnter(scenery(1.0f));
    run(1);
    EXPECT_TRUE(scrape->isPlaying()) << "a new knock";
    // A body of its own is no scenery (a loose cone counts as a crash by its tag, others not).
    scrape->stop();
    runSeconds(0.7);
    br::Collision loose = scenery(1.0f);
    loose.otherBody = find("Pause");
    bus->onCollisionEnter(loose);
    run(1);
    EXPECT_FALSE(scrape->isPlaying());
}

// The player feels each counted crash and each stop served (where the device vibrates), and nothing
// once the "Haptics" switch is off; a crash that does not count (behind the fail page) buzzes not.
TEST_F(BusControllerTest, CountedCrashesBuzzAndAServedStopTicksUnlessSwitchedOff) {
    std::vector<std::pair<int, float>> felt;
    engine->vibrate = [&](int ms, float strength) { felt.emplace_back(ms, strength); };
    bus->onCollisionEnter(hitBy("AIcars"));
    bus->onCollisionEnter(hitBy("Untagged"));
    ASSERT_EQ(felt.size(), 1u);
    EXPECT_EQ(felt[0].first, haptics::feel(haptics::Pulse::Crash).milliseconds);
    bus->BreakButtonFun();
    ASSERT_EQ(felt.size(), 2u);
    EXPECT_LT(felt[1].first, felt[0].first);  // a tick, shorter and lighter than a crash
    EXPECT_LT(felt[1].second, felt[0].second);
    haptics::setEnabled(engine->prefs(), false);
    runSeconds(1.05);  // past the first impact
    bus->onCollisionEnter(hitBy("crashPoint"));
    EXPECT_EQ(felt.size(), 2u);
    EXPECT_EQ(JControlledCar::crashPointsNum, 2);
    haptics::setEnabled(engine->prefs(), true);
    runSeconds(1.05);
    bus->onCollisionEnter(hitBy("obstacle"));  // the third: the level fails
    runSeconds(1.05);
    bus->onCollisionEnter(hitBy("AIcars"));  // behind the fail page: not counted, not felt
    EXPECT_EQ(felt.size(), 3u);
}

TEST_F(BusControllerTest, OtherTagsAreNoCrash) {
    bus->onCollisionEnter(hitBy("Untagged"));
    bus->onCollisionEnter(hitBy("Player"));
    EXPECT_EQ(JControlledCar::crashPointsNum, 0);
}

TEST_F(BusControllerTest, ObstacleTrigFailsAtOnceByTagWithoutCountingACrash) {
    // Starting from 1 tells the outcomes apart: a counted crash would leave 2, while the immediate
    // fail resets to 0.
    JControlledCar::crashPointsNum = 1;
    bus->onCollisionEnter(hitBy("ObstacleTrig"));
    EXPECT_TRUE(find("levelfailpage")->activeSelf());
    EXPECT_FALSE(find("GUI_Health")->activeSelf());
    EXPECT_EQ(JControlledCar::crashPointsNum, 0);
}

// The same failure arrives by the other route, a trigger volume recognised by its object name, as
// the spawned object is given no tag.
TEST_F(BusControllerTest, ObstacleTrigFailsByTriggerName) {
    br::GameObject* volume =
        spawn({{"name", "ObstacleTrig"}, {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}});
    bus->onTriggerEnter(*volume->getComponent<br::BoxCollider>());
    EXPECT_TRUE(find("levelfailpage")->activeSelf());
    EXPECT_FALSE(find("GUI_Health")->activeSelf());
}

// The view, clip plane and music are checked with no frame in between, so the handler itself must
// change them. The scene checks at 2.1 s and 2.3 s enclose the 2.2 s delay.
TEST_F(BusControllerTest, DestinationSwitchesToTheStopViewAtOnceAndCompletes22SecondsLater) {
    br::GameObject* volume =
        spawn({{"name", "Destination"}, {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}});
    bus->onTriggerEnter(*volume->getComponent<br::BoxCollider>());
    EXPECT_EQ(JControlledCar::camview, 4);
    EXPECT_FLOAT_EQ(find("Main Camera")->getComponent<br::Camera>()->farClipPlane, 250.0f);
    EXPECT_FALSE(find("Main Camera")->getComponent<br::AudioSource>()->isPlaying());
    runSeconds(2.1);
    EXPECT_EQ(engine->sceneName(), "Test");
    runSeconds(0.2);
    EXPECT_EQ(engine->sceneName(), "levelcomplete");
}

// Clearing the flag does not lower the drag: the second update leaves 5, not the scene's 0.05.
// Code that ends braking has to write the drag itself.
TEST_F(BusControllerTest, BrakeFlagRaisesTheDragUntilAnotherWriterChangesIt) {
    auto* rb = find("Bus")->getComponent<br::Rigidbody>();
    multitouch::deAccelG = true;
    bus->update();
    EXPECT_FLOAT_EQ(rb->drag, 5.0f);
    multitouch::deAccelG = false;
    bus->update();
    EXPECT_FLOAT_EQ(rb->drag, 5.0f);
}

// The function is static and needs no engine. Views 1 and 3 alternate, and the other values tried,
// 4 and 0, lead back to 1.
TEST(BusControllerRules, CameraButtonCyclesBehindAndTopAndLeavesTheStopView) {
    EXPECT_EQ(JControlledCar::nextCameraView(1), 3);
    EXPECT_EQ(JControlledCar::nextCameraView(3), 1);
    EXPECT_EQ(JControlledCar::nextCameraView(4), 1);
    EXPECT_EQ(JControlledCar::nextCameraView(0), 1);
}

// The camera leans against the wheel, more the further it is turned, and no further once the
// wheels are at their lock.
TEST(BusControllerRules, SidewaysOffsetFollowsTheLimitedSteeringAngle) {
    EXPECT_EQ(JControlledCar::moveCamPosFor(0), 0.0f);
    float last = 0;
    for (float angle = 10; angle <= 130; angle += 10) {
        const float right = JControlledCar::moveCamPosFor(angle);
        EXPECT_LT(right, last) << angle;
        EXPECT_FLOAT_EQ(JControlledCar::moveCamPosFor(-angle), -right) << angle;
        last = right;
    }
    EXPECT_GT(last, -1.0f) << "a full lock keeps the bus in the picture";
    EXPECT_EQ(JControlledCar::moveCamPosFor(400), last);
    EXPECT_EQ(JControlledCar::moveCamPosFor(-400), -last);
}

TEST_F(BusControllerTest, PauseOperationFreezesAndMutesAndLeavesTheTopView) {
    // Level start already leaves view 1, so the test moves to view 3 first to make the switch back
    // visible.
    JControlledCar::camview = 3;
    bus->pauseAnimFun();
    EXPECT_TRUE(JControlledCar::ispaused);
    EXPECT_FALSE(JControlledCar::Is_PlayGUI);
    EXPECT_EQ(JControlledCar::camview, 1);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_EQ(engine->listenerVolume(), 0.0f);
}

}  // namespace
