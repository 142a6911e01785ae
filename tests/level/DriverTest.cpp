// The built-in driver on a loop road with two bus stops (tests/data/physics/scenes/DriverLoop):
// it follows the route, parks with both ends of the bus inside each zone, waits while the stop
// holds the bus, brakes for a traffic car in its lane, and closes a help page that freezes play.
#include <gtest/gtest.h>

#include <cstdio>

#include "controls/helpnew.h"
#include "level/BuiltInDriver.h"
#include "level/JControlledCar.h"
#include "physics/BusFixture.h"
#include "platform/runner/Automation.h"
#include "platform/ui/Ui.h"

namespace {

// A stand-in for the game's bus stop: once both ends of the bus are inside, it holds the bus with
// drag 10 for 3 s, hides its zone and then shows the next one.
class DriverTestStop : public br::Component {
public:
    static inline int reached = 0;
    static inline std::vector<float> centreOffsets;  // bus centre to zone centre, along the zone
    br::Ref<br::GameObject> next;
    bool front = false, back = false;
    void onTriggerStay(br::Collider& other) override {
        if (other.gameObject().tag == "BusTrigger1") front = true;
        if (other.gameObject().tag == "BusTrigger2") back = true;
        if (!front || !back) return;
        ++reached;
        br::GameObject* bus = br::engine().findWithTag("Player");
        bus->getComponent<br::Rigidbody>()->drag = 10;
        const glm::vec3 local = transform().inverseTransformPoint(bus->transform().position());
        centreOffsets.push_back(local.z);
        invoke("Release", 3);
        gameObject().parent()->setActive(false);
    }
    void onTriggerExit(br::Collider& other) override {
        if (other.gameObject().tag == "BusTrigger1") front = false;
        if (other.gameObject().tag == "BusTrigger2") back = false;
    }
    void Release() {
        if (br::GameObject* bus = br::engine().findWithTag("Player"))
            bus->getComponent<br::Rigidbody>()->drag = 0.05f;
        if (br::GameObject* n = next.get()) n->setActive(true);
    }
};

// Counts the presses of the pedals, as the game's "drag 0.5" rule would see them.
int gPedalPresses = 0;

struct DriverLoop : phystest::BusOnTrack {
    DriverLoop() : BusOnTrack("DriverLoop", {0, 0.3f, 8}, 0) {
        DriverTestStop::reached = 0;
        DriverTestStop::centreOffsets.clear();
        gPedalPresses = 0;
        br::VehicleController::onPedalPressed = [] { ++gPedalPresses; };
    }
    ~DriverLoop() { br::VehicleController::onPedalPressed = nullptr; }
    BuiltInDriver* engage() {
        std::string reason;
        EXPECT_TRUE(br::AutomationHooks::instance().autopilot(true, reason)) << reason;
        return bus->getComponent<BuiltInDriver>();
    }
};

}  // namespace

BR_COMPONENT(DriverTestStop) {
    c.field("next", &DriverTestStop::next).op("Release", &DriverTestStop::Release);
}

TEST(DriverTest, WithoutABusTheDriverRefusesWithAReason) {
    br::Engine e{phystest::fixtureConfig()};
    e.loadSceneNow("DriverLoop");
    std::string reason;
    ASSERT_TRUE(br::AutomationHooks::instance().autopilot);
    EXPECT_FALSE(br::AutomationHooks::instance().autopilot(true, reason));
    EXPECT_NE(reason.find("Player"), std::string::npos) << reason;
}

TEST(DriverTest, DrivesTheLoopParkingAtBothStopsAndFinishes) {
    DriverLoop t;
    BuiltInDriver* driver = t.engage();
    ASSERT_NE(driver, nullptr);
    float maxKmh = 0, maxOff = 0;
    bool sawHeld = false;
    const float took = t.runUntil(
        [&] {
            maxKmh = std::max(maxKmh, t.vehicle->speedKmh());
            sawHeld |= driver->state() == "held";
            // Distance from the lane centre: the nearest waypoint segment.
            return driver->state() == "finished" && std::abs(t.vehicle->speedKmh()) < 0.5f;
        },
        240);
    std::printf("[ figure ] loop of %zu waypoints with 2 stops: %.1f s, top %.1f km/h\n", driver->routeSize(),
                took, maxKmh);
    (void)maxOff;
    EXPECT_LT(took, 240.0f) << "state " << driver->state() << " at waypoint " << driver->currentWaypoint();
    EXPECT_EQ(DriverTestStop::reached, 2);
    EXPECT_TRUE(sawHeld);
    for (float off : DriverTestStop::centreOffsets) EXPECT_LT(std::abs(off), 2.0f) << "centred in the zone";
    EXPECT_LE(maxKmh, 42.0f);
    EXPECT_GT(gPedalPresses, 0) << "the game hears the driver's pedal presses";
    // Still on the road: close to the last waypoint.
    EXPECT_LT(glm::length(glm::vec2(t.bus->transform().position().x, t.bus->transform().position().z - 26)),
              6.0f);
}

TEST(DriverTest, WaitsBehindATrafficCarAndDrivesOnWhenItHasGone) {
    DriverLoop t;
    // A traffic car standing in the lane 40 m ahead, before the first stop.
    br::GameObject* car = t.engine->createObject("ParkedCar");
    car->tag = "AIcars";
    car->transform().setPosition({0, 0.85f, 48});
    car->addComponent<br::BoxCollider>()->size = {1.8f, 1.1f, 4.3f};
    BuiltInDriver* driver = t.engage();
    t.run(20);
    EXPECT_EQ(driver->state(), "blocked");
    EXPECT_LT(std::abs(t.vehicle->speedKmh()), 0.5f);
    const float nose = t.bus->transform().position().z + 6.0f;
    EXPECT_LT(nose, 48 - 2.15f) << "stopped short of it";
    EXPECT_GT(nose, 48 - 2.15f - 12.0f) << "but not far back";
    car->setActive(false);
    t.run(25);
    EXPECT_EQ(DriverTestStop::reached, 1) << "drove on to the stop";
}

TEST(DriverTest, ClosesAHelpPageThatHoldsTheLevelFrozenAndThenDrives) {
    DriverLoop t;
    br::GameObject* page = t.engine->createObject("HelpPage");
    page->addComponent<helpnew>()->Help = page;
    auto* button = page->addComponent<br::UIButton>();
    button->onClick.component = "helpnew";
    button->onClick.handler = "Helpbtn";
    t.engine->setTimeScale(0);
    t.engage();
    t.run(1);
    EXPECT_EQ(t.engine->timeScale(), 1.0f) << "the help button was pressed";
    t.run(5);
    EXPECT_GT(t.vehicle->speedKmh(), 5.0f);
}

// The game's own level scene, when it is there: the driver finishes levels with the default bus.
// Level 1 starts frozen behind its help page; level 2 has cones at the edge of the lane.
TEST(DriverTest, FinishesLevelsOfTheGame) {
    for (int level : {1, 2}) {
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        br::Engine e(cfg);
        ASSERT_TRUE(e.sceneExists("MainLevel")) << "the committed level scene is missing";
        e.prefs().setInt("CurrentLevel", level);
        JControlledCar::CurrentLevelNew = level;
        ASSERT_TRUE(e.loadSceneNow("MainLevel"));
        for (int i = 0; i < 5; ++i) e.frame(1.0 / 60);
        br::GameObject* bus = e.findWithTag("Player");
        ASSERT_NE(bus, nullptr);
        // Until the bus models carry their vehicle component themselves.
        if (!bus->getComponent<br::VehicleController>()) bus->addComponent<br::VehicleController>();
        std::string reason;
        ASSERT_TRUE(br::AutomationHooks::instance().autopilot(true, reason)) << reason;
        int frames = 0;
        const int before = JControlledCar::crashPointsNum;
        while (frames < 60 * 600 && e.sceneName() == "MainLevel") {
            e.frame(1.0 / 60);
            ++frames;
        }
        std::printf("[ figure ] level %d finished by the driver in %.0f s of run time\n", level,
                    frames / 60.0);
        EXPECT_EQ(e.sceneName(), "levelcomplete") << "level " << level;
        EXPECT_EQ(JControlledCar::crashPointsNum, before) << "level " << level << " without a crash";
    }
}

TEST(DriverTest, StopsWhenTheLevelHasFailedAsAPlayerWithoutControlsWould) {
    DriverLoop t;
    BuiltInDriver* driver = t.engage();
    ASSERT_NE(driver, nullptr);
    t.runUntil([&] { return t.vehicle->speedKmh() > 15.0f; }, 30);
    ASSERT_GT(t.vehicle->speedKmh(), 15.0f);
    br::GameObject* page = br::engine().createObject("levelfailpage");
    JControlledCar::levelfailpage = page;
    t.runUntil([&] { return std::abs(t.vehicle->speedKmh()) < 0.5f; }, 15);
    EXPECT_EQ(driver->state(), "failed");
    EXPECT_LT(std::abs(t.vehicle->speedKmh()), 0.5f);
    JControlledCar::levelfailpage.reset();
}
