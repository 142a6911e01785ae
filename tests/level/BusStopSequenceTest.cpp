// The bus-stop sequence: parking detection, the 10 s timeline with its pause hold, the doors of each
// bus and the level end after the last stop.
#include <gtest/gtest.h>

#include "BusStopSceneFixture.h"
#include "LevelTestSupport.h"
#include "level/ParkingTrigger.h"
#include "platform/motion/Physics.h"
#include "state/gameEnum.h"

namespace {

class BusStopTest : public leveltest::LevelTest {
protected:
    void begin(int currentLevel, const char* busName = "truck1", double frontDoorRest = 0) {
        startWith(leveltest::busStopScene(frontDoorRest));
        engine->prefs().setInt("CurrentLevel", currentLevel);
        if (busName) JControlledCar::selectedbike = busName;
        run(2);
        bus = find("Bus")->getComponent<JControlledCar>();
    }
    int score() { return engine->prefs().getInt(gameEnum::myTotalDollars); }
    bool walking(const char* name) { return find(name)->getComponent<br::Animator>()->getBool("Walk"); }
    float drag() { return find("Bus")->getComponent<br::Rigidbody>()->drag; }
    bool shown(const char* name) { return find(name)->activeInHierarchy(); }
    JControlledCar* bus = nullptr;
};

TEST_F(BusStopTest, TimelineAtZeroEightTenAndElevenSeconds) {
    begin(1);
    bus->BreakButtonFun();
    run(1);
    // 0 s
    EXPECT_EQ(JControlledCar::StopsReached, 1);
    EXPECT_EQ(JControlledCar::camview, 4);
    EXPECT_FLOAT_EQ(drag(), 10.0f);
    EXPECT_FALSE(shown("busControls"));
    EXPECT_TRUE(walking("U1_0") && walking("U1_1") && walking("U1_2"));
    EXPECT_FALSE(walking("U1_3"));  // stop 1 boards three
    EXPECT_TRUE(shown("D1_0") && walking("D1_0"));
    EXPECT_FALSE(shown("BusStop_1"));
    EXPECT_TRUE(shown("BusStop_2"));
    EXPECT_TRUE(shown("Seated"));
    runSeconds(0.15);
    const glm::vec3 p = find("Bus")->transform().position();
    EXPECT_NEAR(p.x, 10.0f, 1e-3);
    EXPECT_NEAR(p.z, 50.0f, 1e-3);
    EXPECT_NEAR(p.y, 0.5f, 1e-3);  // the height is left alone
    EXPECT_NEAR(find("Bus")->transform().eulerAngles().y, 30.0f, 1e-2);
    // 8 s: doors close, the fare is paid
    runSeconds(7.7);
    EXPECT_EQ(score(), 0);
    runSeconds(0.2);
    EXPECT_EQ(score(), 1000);
    // 10 s: released
    runSeconds(1.8);
    EXPECT_EQ(JControlledCar::camview, 4);
    runSeconds(0.2);
    EXPECT_EQ(JControlledCar::camview, 1);
    EXPECT_FLOAT_EQ(drag(), 0.05f);
    EXPECT_TRUE(shown("busControls"));
    EXPECT_FALSE(shown("U1_0"));
    EXPECT_TRUE(shown("U2_0") && shown("U2_1"));
    EXPECT_FALSE(shown("D1_0"));
    EXPECT_FALSE(shown("Seated"));
    EXPECT_EQ(JControlledCar::CurrentLevelNew, 1);
    EXPECT_TRUE(multitouch::goForward);
    EXPECT_FALSE(bus->isInvoking("CallLevelComplete"));  // level 1 has two stops

    // The second stop is level 1's last: the level-complete screen loads 1 s after its release.
    bus->BreakButtonFun();
    run(1);
    EXPECT_TRUE(shown("BusStop_3"));  // shown even though the level ends here
    EXPECT_TRUE(walking("D2_0") && walking("D2_1"));
    runSeconds(10.1);
    EXPECT_EQ(score(), 2000);
    EXPECT_EQ(engine->sceneName(), "Test");
    runSeconds(1.0);
    EXPECT_EQ(engine->sceneName(), "levelcomplete");
}

TEST_F(BusStopTest, APauseHoldsTheDoorsThePaymentAndTheRelease) {
    begin(3);
    bus->BreakButtonFun();
    runSeconds(5);
    engine->setTimeScale(0);
    for (int i = 0; i < 600; ++i) engine->frame(1.0 / 60.0);  // ten seconds of paused play
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(JControlledCar::camview, 4);
    engine->setTimeScale(1);
    runSeconds(2.9);
    EXPECT_EQ(score(), 0);
    runSeconds(0.2);
    EXPECT_EQ(score(), 1000);
    runSeconds(2.0);
    EXPECT_EQ(JControlledCar::camview, 1);
}

TEST_F(BusStopTest, AStopCountThatCannotBeLookedUpSchedulesNoLevelEnd) {
    for (int level : {0, 21, -3}) {
        begin(level);
        JControlledCar::StopsReached = 1;  // would match a two-stop level
        bus->StopMove1();
        EXPECT_EQ(JControlledCar::CurrentLevelNew, level);
        EXPECT_FALSE(bus->isInvoking("CallLevelComplete")) << level;
    }
}

TEST_F(BusStopTest, UnsetBusMovesNoDoorButStillPays) {
    begin(1, nullptr);
    bus->BreakButtonFun();
    runSeconds(8.1);
    EXPECT_EQ(score(), 1000);
    EXPECT_NEAR(find("frontDoor1")->transform().localEulerAngles().y, 0.0f, 1e-3);
}

struct DoorCase {
    const char* bus;
    double frontRest;
    float open[4];  // frontDoor1, frontDoor2, backDoor1, backDoor2 (local y, wrapped to 0..360)
    float closed[4];
};

TEST_F(BusStopTest, DoorAnglesOfEachBus) {
    const DoorCase cases[] = {
        {"truck1", 0, {90, 0, 90, 90}, {0, 0, 0, 0}}, {"truck2", 180, {270, 0, 90, 90}, {180, 0, 0, 0}},
        {"truck3", 0, {90, 0, 90, 90}, {0, 0, 0, 0}}, {"truck4", 0, {90, 90, 90, 90}, {0, 0, 0, 0}},
        {"truck5", 0, {90, 0, 90, 90}, {0, 0, 0, 0}}, {"bus9", 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    const char* doors[] = {"frontDoor1", "frontDoor2", "backDoor1", "backDoor2"};
    for (const DoorCase& c : cases) {
        begin(2, c.bus, c.frontRest);
        openDoors::mee.get()->BusDoorsOpen();
        runSeconds(2.1);
        for (int d = 0; d < 4; ++d)
            EXPECT_NEAR(br::wrapAngle360(find(doors[d])->transform().localEulerAngles().y + 0.01f) - 0.01f,
                        c.open[d], 0.05f)
                << c.bus << " " << doors[d];
        runSeconds(8.1);
        for (int d = 0; d < 4; ++d)
            EXPECT_NEAR(br::wrapAngle360(find(doors[d])->transform().localEulerAngles().y + 0.01f) - 0.01f,
                        c.closed[d], 0.05f)
                << c.bus << " " << doors[d];
    }
}

TEST_F(BusStopTest, ParkingNeedsBothEndsInsideAtTheSameTime) {
    begin(1);
    auto* zone = find("Zone1")->getComponent<ParkingTrigger>();
    br::GameObject* front =
        spawn({{"name", "F"}, {"tag", "BusTrigger1"}, {"components", {{{"type", "BoxCollider"}}}}});
    br::GameObject* back =
        spawn({{"name", "B"}, {"tag", "BusTrigger2"}, {"components", {{{"type", "BoxCollider"}}}}});
    br::GameObject* body =
        spawn({{"name", "X"}, {"tag", "Player"}, {"components", {{{"type", "BoxCollider"}}}}});
    auto& f = *front->getComponent<br::BoxCollider>();
    auto& b = *back->getComponent<br::BoxCollider>();
    zone->onTriggerStay(f);
    zone->onTriggerStay(*body->getComponent<br::BoxCollider>());
    zone->onTriggerExit(f);
    zone->onTriggerStay(b);
    EXPECT_EQ(JControlledCar::StopsReached, 0);  // one end left before the other came
    zone->onTriggerStay(f);
    EXPECT_EQ(JControlledCar::StopsReached, 1);
    zone->onTriggerStay(f);  // its set is hidden now: nothing more
    EXPECT_EQ(JControlledCar::StopsReached, 1);
}

// Scene data whose stop number is not the next of 1 to 4: a parking zone in a fifth set (no set the
// stops ever hide) and the zone of stop 3 shown while stop 1 is next. The bus stands in it for a
// while: no stop starts, nothing is paid, one log line names the zone, and stop 1 still works.
TEST_F(BusStopTest, AZoneOutsideTheNextOfTheFourStopsIsRefusedWithALogLine) {
    struct Case {
        const char* zone;
        const char* expect;
    } cases[] = {{"Zone5", "not inside one of the bus stop sets 1 to 4"},
                 {"Zone3", "serves stop 3 but the next stop is 1"}};
    for (const Case& c : cases) {
        nlohmann::json scene = leveltest::busStopScene();
        for (auto& o : scene["objects"])
            if (o["name"] == "Stops")
                o["children"].push_back(
                    nlohmann::json::parse(R"({"name": "BusStop_5", "children": [{"name": "Zone5",
                    "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "ParkingTrigger"}]}]})"));
        startWith(scene);
        engine->prefs().setInt("CurrentLevel", 1);
        std::vector<std::string> logs;
        engine->traceSink = [&](const std::string& ev, const nlohmann::json& f) {
            if (ev == "log") logs.push_back(f["text"]);
        };
        run(2);
        find("BusStop_3")->setActive(true);  // shown out of turn
        auto* zone = find(c.zone)->getComponent<ParkingTrigger>();
        br::GameObject* front =
            spawn({{"name", "F"}, {"tag", "BusTrigger1"}, {"components", {{{"type", "BoxCollider"}}}}});
        br::GameObject* back =
            spawn({{"name", "B"}, {"tag", "BusTrigger2"}, {"components", {{{"type", "BoxCollider"}}}}});
        const int before = score();
        for (int step = 0; step < 50; ++step) {
            zone->onTriggerStay(*front->getComponent<br::BoxCollider>());
            zone->onTriggerStay(*back->getComponent<br::BoxCollider>());
        }
        runSeconds(11);
        EXPECT_EQ(JControlledCar::StopsReached, 0) << c.zone;
        EXPECT_EQ(score(), before) << c.zone << ": nothing paid";
        int named = 0;
        for (const std::string& l : logs)
            named += l.find(c.zone) != std::string::npos && l.find(c.expect) != std::string::npos;
        EXPECT_EQ(named, 1) << c.zone;
        find("Zone1")->getComponent<ParkingTrigger>()->onTriggerStay(*front->getComponent<br::BoxCollider>());
        find("Zone1")->getComponent<ParkingTrigger>()->onTriggerStay(*back->getComponent<br::BoxCollider>());
        EXPECT_EQ(JControlledCar::StopsReached, 1) << c.zone << ": the real stop 1 still counts";
        engine->traceSink = nullptr;
    }
}

}  // namespace
