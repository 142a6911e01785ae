// The outcome of an attempt is final: once the level has failed (third crash, "ObstacleTrig", the
// empty-tank barrier) nothing more counts, no stop is served or paid, no level end follows and the
// driving controls stay hidden; once the bus has arrived, the level can no longer fail.
#include <gtest/gtest.h>

#include <functional>

#include "BusStopSceneFixture.h"
#include "LevelTestSupport.h"
#include "level/PetrolEmptytag.h"
#include "platform/motion/Physics.h"
#include "state/gameEnum.h"

namespace {

using nlohmann::json;

class LevelOutcomeTest : public leveltest::LevelTest {
protected:
    // May be called several times in one test: startWith replaces the engine and resets the shared
    // state, so the bus pointer is fetched again each time and anything a test sets must be set
    // afterwards.
    void begin() {
        json scene = leveltest::busStopScene();
        scene["objects"].push_back(json::parse(R"({"name": "Barrier", "position": [300, 0, 0],
            "components": [{"type": "BoxCollider"}, {"type": "PetrolEmptytag", "levelfail": "/levelfailpage"}]})"));
        startWith(scene);
        engine->prefs().setInt("CurrentLevel", 1);  // two stops
        run(2);
        bus = find("Bus")->getComponent<JControlledCar>();
    }
    // A hand-made contact with only the tag and name filled in, passed straight to a collision
    // handler, so no bodies have to meet in the physics.
    static br::Collision hitBy(const std::string& tag) {
        br::Collision c;
        c.otherTag = tag;
        c.otherName = "thing";
        return c;
    }
    // Spawns a trigger volume of the given name and reports the bus as entering it, without
    // driving there.
    void enterVolume(const std::string& name) {
        br::GameObject* v =
            spawn({{"name", name}, {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}});
        bus->onTriggerEnter(*v->getComponent<br::BoxCollider>());
    }
    // The tests read this as the sign of a held bus: 10 when held, 0.05 when free to drive.
    float drag() { return find("Bus")->getComponent<br::Rigidbody>()->drag; }
    // Three crashes more than a second apart: three impacts, the level fails.
    void crashThreeTimes(const std::string& tag) {
        for (int i = 0; i < 3; ++i) {
            // Waits only between hits, so the helper takes 2.1 s of game time and returns right at
            // the third crash.
            if (i > 0) runSeconds(1.05);
            bus->onCollisionEnter(hitBy(tag));
        }
    }
    JControlledCar* bus = nullptr;
};

// One way to fail a level. The bus is passed in at the call because begin() makes a new one for
// each route.
struct FailRoute {
    const char* what;
    std::function<void(JControlledCar&)> fail;
};

TEST_F(LevelOutcomeTest, AFailDuringTheLastStopEarnsNothingAndEndsNothing) {
    const FailRoute routes[] = {
        {"third crash", [this](JControlledCar&) { crashThreeTimes("AIcars"); }},
        {"ObstacleTrig", [](JControlledCar& b) { b.onCollisionEnter(hitBy("ObstacleTrig")); }},
        {"empty-tank barrier",
         [](JControlledCar&) {
             // Looked up when the route runs, since each begin() builds a new Barrier. The
             // barrier's own handler is called, with the bus's side of the contact given as the
             // tag "Player".
             br::engine().findIncludingInactive("Barrier")->getComponent<PetrolEmptytag>()->onCollisionEnter(
                 hitBy("Player"));
         }},
    };
    for (const FailRoute& r : routes) {
        begin();
        bus->BreakButtonFun();
        // Past the fare at 8 s and the release at 10 s, so the 1000 for stop 1 is already paid.
        runSeconds(10.5);  // stop 1 served and released
        ASSERT_EQ(engine->prefs().getInt(gameEnum::myTotalDollars), 1000) << r.what;
        bus->BreakButtonFun();  // the last stop begins
        // The fail must come before the second fare at 8 s. The slowest route, three crashes, adds
        // 2.1 s and fails at about 5.1 s into the stop.
        runSeconds(3);
        r.fail(*bus);
        EXPECT_TRUE(find("levelfailpage")->activeSelf()) << r.what;
        runSeconds(12);  // past the fare at 8 s, the release at 10 s and the level end at 11 s
        // Still the 1000 of stop 1; a second fare would raise it.
        EXPECT_EQ(engine->prefs().getInt(gameEnum::myTotalDollars), 1000)
            << r.what << ": paid after the fail";
        EXPECT_FALSE(find("busControls")->activeSelf()) << r.what << ": controls back over the fail page";
        // A completed level would have switched to the "levelcomplete" scene.
        EXPECT_EQ(engine->sceneName(), "Test") << r.what << ": the level completed after its fail";
        EXPECT_FLOAT_EQ(drag(), 10.0f) << r.what;
        EXPECT_TRUE(find("levelfailpage")->activeSelf()) << r.what;
    }
}

TEST_F(LevelOutcomeTest, NothingCountsBehindTheFailPage) {
    begin();
    crashThreeTimes("crashPoint");
    ASSERT_TRUE(find("levelfailpage")->activeSelf());
    EXPECT_FLOAT_EQ(drag(), 10.0f) << "the failed bus is held";
    crashThreeTimes("AIcars");
    EXPECT_EQ(JControlledCar::crashPointsNum, 0) << "a fourth crash counted behind the fail page";
    bus->onCollisionEnter(hitBy("ObstacleTrig"));
    // Braking is what begins a stop in these tests, so the count of stops must stay at 0.
    bus->BreakButtonFun();
    EXPECT_EQ(JControlledCar::StopsReached, 0) << "a failed level served a stop";
    enterVolume("Destination");
    ControlsActivate::setPanelActive(true);  // what a fuel station's or stop's release would do
    runSeconds(12);
    EXPECT_EQ(engine->sceneName(), "Test");
    EXPECT_FALSE(find("busControls")->activeSelf());
    // No stop was served before the fail, so nothing was earned at all.
    EXPECT_EQ(engine->prefs().getInt(gameEnum::myTotalDollars), 0);
}

TEST_F(LevelOutcomeTest, AnArrivedBusIsHeldAndCanNoLongerFail) {
    begin();
    // Set directly instead of playing two stops of over 10 s each, and after begin(), which resets
    // the shared state.
    JControlledCar::StopsReached = 2;  // both stops of level 1 served
    enterVolume("Destination");
    EXPECT_FALSE(find("busControls")->activeSelf());
    EXPECT_FLOAT_EQ(drag(), 10.0f);
    // These crashes use 2.1 s of the time between arrival and level end. The scene must still be
    // "Test" for the checks below, and "levelcomplete" by 4.4 s after arrival.
    crashThreeTimes("AIcars");
    bus->onCollisionEnter(hitBy("ObstacleTrig"));
    EXPECT_FALSE(find("levelfailpage")->activeSelf());
    runSeconds(2.3);
    EXPECT_EQ(engine->sceneName(), "levelcomplete");
}

TEST_F(LevelOutcomeTest, TheDestinationOnlySaysSoWhileAStopIsLeft) {
    // Both counts are below the two stops of level 1, so arriving must not end the attempt.
    for (int served : {0, 1}) {
        SCOPED_TRACE("stops served: " + std::to_string(served));
        begin();
        JControlledCar::StopsReached = served;
        enterVolume("Destination");
        EXPECT_TRUE(find("busControls")->activeSelf()) << "the bus was stopped at the destination";
        EXPECT_FLOAT_EQ(drag(), 0.05f);
        EXPECT_EQ(JControlledCar::camview, 1);
        runSeconds(3);
        EXPECT_EQ(engine->sceneName(), "Test") << "the level completed with a stop left";
        // Crashes still count here, unlike after a real arrival, which shows that the outcome is
        // open.
        crashThreeTimes("AIcars");
        EXPECT_TRUE(find("levelfailpage")->activeSelf()) << "the level is still being played";
    }
}

TEST_F(LevelOutcomeTest, AfterTheLastStopTheControlsStayAwayUntilTheLevelCompletes) {
    begin();
    bus->BreakButtonFun();
    runSeconds(10.5);
    EXPECT_TRUE(find("busControls")->activeSelf()) << "released after stop 1 of 2";
    bus->BreakButtonFun();
    // Stops 0.5 s after the usual release at 10 s and 0.5 s before the level end at 11 s, so the
    // controls and the late fail are checked inside that gap.
    runSeconds(10.5);
    EXPECT_FALSE(find("busControls")->activeSelf()) << "nothing left to drive to after the last stop";
    EXPECT_EQ(JControlledCar::camview, 1);
    bus->onCollisionEnter(hitBy("ObstacleTrig"));
    EXPECT_FALSE(find("levelfailpage")->activeSelf());
    // Brings the last stop to about 11.1 s, just past the level end.
    runSeconds(0.6);
    EXPECT_EQ(engine->sceneName(), "levelcomplete");
}

}  // namespace
