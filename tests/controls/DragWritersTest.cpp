// The bus's drag has several writers; the last one wins. Also the fuel station, the reminder and
// the empty-tank barrier (placed apart, so that only the calls made here reach them).
#include <gtest/gtest.h>

#include "level/LevelTestSupport.h"
#include "level/PetrolEmptytag.h"
#include "level/petrolfill.h"
#include "level/petrolhelp.h"

namespace {

using leveltest::LevelTest;
using nlohmann::json;

// Puts a bus at the origin of a small scene, calls the trigger, collision and button handlers
// directly, and reads back the drag they leave on the one Rigidbody they share. SetUp loads the
// scene and lets game time pass before it looks up the bus's components, so each test starts with
// the handlers ready. A value of 10 holds the bus, while smaller values brake it or let it roll.
// Holding and releasing also switch busControls and the pages, so those are checked beside the
// drag.
class DragTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        startWith(json::parse(R"({"objects": [
          {"name": "Controller Buttons", "components": [{"type": "ControlsActivate", "busControls": "/Controller Buttons/busControls"},
             {"type": "Handbrakebtn"}], "children": [{"name": "busControls"}]},
          {"name": "Bus", "tag": "Player", "components": [{"type": "Rigidbody", "drag": 0.05},
             {"type": "BoxCollider"}, {"type": "JControlledCar"}]},
          {"name": "Barrier", "position": [300, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "PetrolEmptytag", "levelfail": "/FailPage"}]},
          {"name": "FailPage", "active": false},
          {"name": "Station", "position": [100, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true},
             {"type": "petrolfill", "failcollider": "/Barrier", "petrolfullhelp": "/Filling", "Statustext": "/Filling/Status"}]},
          {"name": "Filling", "active": false, "children": [{"name": "Status", "components": [{"type": "UIText"}]}]},
          {"name": "Reminder", "position": [200, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true},
             {"type": "petrolhelp", "petrolhelppopup": "/Popup"}]},
          {"name": "Popup", "active": false}]})"));
        runSeconds(0.6);  // the components find the bus after 0.5 s
        rb = find("Bus")->getComponent<br::Rigidbody>();
        body = find("Bus")->getComponent<br::BoxCollider>();
    }
    br::Rigidbody* rb = nullptr;
    br::BoxCollider* body = nullptr;
};

TEST_F(DragTest, HandbrakeHoldsUntilAPedalPressAndThenTheLastWriterWins) {
    auto* hb = find("Controller Buttons")->getComponent<Handbrakebtn>();
    // Releasing the handbrake button does not release the brake: after down and up the drag is
    // still 10, and only pedalPressed lowers it, to 0.5.
    hb->Brakedown();
    hb->Brakeup();
    EXPECT_FLOAT_EQ(rb->drag, 10.0f);
    Handbrakebtn::pedalPressed();
    EXPECT_FLOAT_EQ(rb->drag, 0.5f);
    // The flag stands in for a finger on the pedal. The car reads it in update, which is called by
    // hand here so that its write of 5 is the latest one.
    multitouch::deAccelG = true;
    find("Bus")->getComponent<JControlledCar>()->update();
    EXPECT_FLOAT_EQ(rb->drag, 5.0f);
    hb->Brakedown();
    EXPECT_FLOAT_EQ(rb->drag, 10.0f);
}

TEST_F(DragTest, FuelStationHoldsTwoSecondsRemovesTheBarrierAndRunsAgainOnReentry) {
    auto* station = find("Station")->getComponent<petrolfill>();
    auto status = [&] { return find("Status")->getComponent<br::UIText>()->text; };
    // The second pass finds the barrier already inactive and must still show the page, hold the
    // bus and let it go, so the station may not depend on the barrier being there.
    for (int entry = 0; entry < 2; ++entry) {
        station->onTriggerEnter(*body);
        EXPECT_FALSE(find("Barrier")->activeSelf());
        EXPECT_FLOAT_EQ(rb->drag, 10.0f);
        EXPECT_TRUE(find("Filling")->activeSelf());
        EXPECT_FALSE(find("busControls")->activeSelf());
        EXPECT_EQ(status(), "Please Wait To fill The Petrol");
        // At 1.6 s the text has changed but the bus is still held. The next 0.5 s brings the total
        // to 2.1 s, just past the two-second hold.
        runSeconds(1.6);
        EXPECT_EQ(status(), "Tnakq tank full please go");
        EXPECT_FLOAT_EQ(rb->drag, 10.0f);
        runSeconds(0.5);
        EXPECT_FLOAT_EQ(rb->drag, 0.05f);
        EXPECT_TRUE(find("busControls")->activeSelf());
        EXPECT_FALSE(find("Filling")->activeSelf());
    }
}

TEST_F(DragTest, ReminderStopsTheBusUntilItsButton) {
    auto* reminder = find("Reminder")->getComponent<petrolhelp>();
    reminder->onTriggerEnter(*body);
    EXPECT_TRUE(find("Popup")->activeSelf());
    EXPECT_FLOAT_EQ(rb->drag, 10.0f);
    EXPECT_FALSE(find("busControls")->activeSelf());
    reminder->Helpbtn();
    EXPECT_FALSE(find("Popup")->activeSelf());
    // 0.05 equals the drag the scene gives the bus, so it rolls as it did before the stop.
    EXPECT_FLOAT_EQ(rb->drag, 0.05f);
    EXPECT_TRUE(find("busControls")->activeSelf());
}

TEST_F(DragTest, BarrierShowsTheFailPageAndHoldsTheBusForGood) {
    // A starting value other than zero shows both an added crash point and a reset to zero when it
    // is compared again below.
    JControlledCar::crashPointsNum = 1;
    br::Collision c;
    // The barrier answers to the tag of what hits it: another car changes nothing, the player's
    // bus fails the level.
    c.otherTag = "AIcars";
    find("Barrier")->getComponent<PetrolEmptytag>()->onCollisionEnter(c);
    EXPECT_FALSE(find("FailPage")->activeSelf());
    c.otherTag = "Player";
    find("Barrier")->getComponent<PetrolEmptytag>()->onCollisionEnter(c);
    EXPECT_TRUE(find("FailPage")->activeSelf());
    EXPECT_FALSE(find("busControls")->activeSelf());
    EXPECT_FLOAT_EQ(rb->drag, 10.0f);
    EXPECT_EQ(JControlledCar::crashPointsNum, 1);
    // Game time keeps running on the fail page, which is why the station's timed release below
    // still gets its chance to act.
    EXPECT_EQ(engine->timeScale(), 1.0f);
    // Neither the fuel station's nor the reminder's release lets a failed level's bus go.
    find("Station")->getComponent<petrolfill>()->onTriggerEnter(*body);
    // This must outlast the two-second hold. With a shorter wait the station would not have tried
    // its release yet and the check would prove nothing.
    runSeconds(2.1);
    find("Reminder")->getComponent<petrolhelp>()->onTriggerEnter(*body);
    find("Reminder")->getComponent<petrolhelp>()->Helpbtn();
    EXPECT_FLOAT_EQ(rb->drag, 10.0f);
    EXPECT_FALSE(find("busControls")->activeSelf());
}

}  // namespace
