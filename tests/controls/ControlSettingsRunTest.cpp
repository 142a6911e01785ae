// The control settings as a player meets them: scripts played by the headless runner on level 2,
// with the settings in the progress store, change what the bus does (the wheel's lock and return,
// steering buttons, pedals on the left, steering by tilt), and a store without them drives as
// always (the level digests hold the rest of that).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "controls/ControlSettings.h"
#include "controls/LevelRunSupport.h"
#include "controls/steerworking.h"
#include "platform/vehicle/VehicleController.h"
#include "screens/ScreenTestSupport.h"

namespace {

using levelrun::at;
using levelrun::kDriveFrom;
using levelrun::kFrame;
using levelrun::LevelRun;
using levelrun::lift;
using levelrun::Pref;
using levelrun::turnWheel;

// The touch wheel's centre at 1280 x 800 (the scene's wheel at the left, or mirrored).
const glm::vec2 kWheel{42.0f + 1280.0f / 9.0f, 800.0f - 800.0f / 1.7f - 1280.0f / 9.0f};
const glm::vec2 kWheelMirrored{1280.0f - kWheel.x, kWheel.y};

}  // namespace

TEST(ControlSettingsRun, AQuarterTurnSteersByTheShareOfTheLockTurn) {
    // 90 degrees of wheel: a quarter of the usual full lock, half of it at 180, a sixth at 540.
    const struct {
        std::vector<Pref> prefs;
        float steer;
    } cases[] = {
        {{}, 0.25f},
        {{{"SteerLock", 180}}, 0.5f},
        {{{"SteerLock", 270}}, 90.0f / 270.0f},
        {{{"SteerLock", 450}}, 0.2f},
        {{{"SteerLock", 540}}, 90.0f / 540.0f},
        {{{"SteerLock", 1000}}, 0.25f},  // not offered: the usual lock
    };
    for (const auto& c : cases) {
        LevelRun run(c.prefs, turnWheel(kWheel, kDriveFrom, 90));
        run.until(kDriveFrom + 0.5);
        EXPECT_NEAR(run.steer(), c.steer, 0.01f) << (c.prefs.empty() ? "no key" : "SteerLock");
        // The wheel shows the turn the finger made, whatever the lock.
        EXPECT_NEAR(steerworking::wheelAngle, -90.0f, 1.0f);
    }
}

TEST(ControlSettingsRun, HalfATurnIsFullLockAt180AndTheWheelStopsJustBeyond) {
    {
        LevelRun run({{"SteerLock", 180}}, turnWheel(kWheel, kDriveFrom, 179));
        run.until(kDriveFrom + 0.5);
        EXPECT_NEAR(run.steer(), 1.0f, 0.01f);
    }
    // Turning on past the lock is held a little beyond it (as 400 is beyond 360).
    const float a = 179.0f * br::kPi / 180.0f;
    const glm::vec2 bottom = kWheel + 100.0f * glm::vec2(std::sin(a), std::cos(a));
    // Let go at the bottom, take it again at the top and go round once more.
    LevelRun on({{"SteerLock", 180}}, turnWheel(kWheel, kDriveFrom, 179) + lift(kDriveFrom + 0.4, bottom) +
                                          turnWheel(kWheel, kDriveFrom + 0.45, 179));
    on.until(kDriveFrom + 0.8);
    EXPECT_NEAR(steerworking::wheelAngle, -200.0f, 0.5f);
    EXPECT_NEAR(on.steer(), 1.0f, 1e-4f);
}

TEST(ControlSettingsRun, AReleasedWheelReturnsAtTheChosenSpeed) {
    // Released at -90 degrees, for 0.25 s: 350 degrees a second usually.
    const struct {
        std::vector<Pref> prefs;
        float degreesPerSecond;
    } cases[] = {
        {{}, 350.0f},
        {{{"WheelReturn", 50}}, 175.0f},
        {{{"WheelReturn", 75}}, 262.5f},
        {{{"WheelReturn", 150}}, 525.0f},
        {{{"WheelReturn", 200}}, 700.0f},
    };
    for (const auto& c : cases) {
        const double release = kDriveFrom + 0.3;
        LevelRun run(c.prefs, turnWheel(kWheel, kDriveFrom, 90) + lift(release, kWheel + glm::vec2(100, 0)));
        run.until(release + kFrame);  // the frame after the one that saw the finger lifted
        const float released = steerworking::wheelAngle;
        EXPECT_NEAR(released, -90.0f + c.degreesPerSecond / 60.0f, 0.5f);
        run.until(release + kFrame + 0.25);
        const float back = steerworking::wheelAngle - released;
        EXPECT_NEAR(back, std::min(c.degreesPerSecond * 0.25f, -released), 2.0f) << c.degreesPerSecond;
    }
}

TEST(ControlSettingsRun, SteeringButtonsTakeTheWheelsPlaceAndRampAsTheKeysDo) {
    LevelRun run({{"Steering", std::string("Buttons")}},
                 R"({"at": 4, "hold": "SteerRight", "seconds": 1})"
                 "\n"
                 R"({"at": 5.5, "hold": "SteerLeft", "seconds": 0.2})"
                 "\n" +
                     // a finger circling on the wheel's place does not turn the hidden wheel
                     turnWheel(kWheel, 6.0, 90));
    run.until(4.0);
    EXPECT_FALSE(screentest::activeNamed(run.engine(), "SteeringWheel"));
    EXPECT_TRUE(screentest::activeNamed(run.engine(), "SteerLeft"));
    run.until(4.2);
    // The keys' ramp: 2.5 full-lock sweeps a second.
    EXPECT_NEAR(run.steer(), 0.5f, 0.05f);
    run.until(4.9);
    EXPECT_NEAR(run.steer(), 1.0f, 1e-4f);
    run.until(5.5 + 0.2);
    EXPECT_LT(run.steer(), -0.3f);
    run.until(6.5);
    EXPECT_EQ(steerworking::wheelAngle, 0.0f);
    EXPECT_EQ(run.bus()->throttle(), 0.0f);  // the buttons steer only
}

TEST(ControlSettingsRun, WithoutTheSettingThereAreNoSteeringButtons) {
    LevelRun run({}, "");
    run.until(kDriveFrom);
    EXPECT_TRUE(screentest::activeNamed(run.engine(), "SteeringWheel"));
    EXPECT_FALSE(screentest::activeNamed(run.engine(), "SteerLeft"));
    EXPECT_FALSE(screentest::activeNamed(run.engine(), "SteerRight"));
}

TEST(ControlSettingsRun, PedalsOnTheLeftArePressedAtTheirMirroredPlace) {
    // The gas pedal's centre at 1280 x 800 as the level lays it out, and its mirror.
    glm::vec2 right{0.0f};
    {
        LevelRun look({}, "");
        look.until(kDriveFrom);
        br::GameObject* gas = look.engine().find("GDrivee");
        ASSERT_NE(gas, nullptr);
        const br::Rect r = gas->getComponent<br::ScreenTexture>()->screenRect();
        right = {r.x + r.width / 2, r.y + r.height / 2};
    }
    const glm::vec2 left{1280.0f - right.x, right.y};
    const auto hold = [](glm::vec2 p) {
        return R"({"at": 4, "touch": {"id": 2, "phase": "began", "pos": [)" + at(p.x) + ", " + at(p.y) +
               "]}}\n";
    };
    const struct {
        std::vector<Pref> prefs;
        glm::vec2 finger;
        bool drives;
    } cases[] = {
        {{}, right, true},
        {{}, left, false},
        {{{"Pedals", std::string("Left")}}, left, true},
        {{{"Pedals", std::string("Left")}}, right, false},
        {{{"Pedals", std::string("Right")}}, right, true},
    };
    for (const auto& c : cases) {
        LevelRun run(c.prefs, hold(c.finger));
        run.until(kDriveFrom + 0.5);
        EXPECT_EQ(run.bus()->throttle() > 0.5f, c.drives) << "finger at " << c.finger.x;
    }
    // The wheel went to the right: a finger turns it there, and not at its usual place.
    {
        LevelRun wheel({{"Pedals", std::string("Left")}}, turnWheel(kWheelMirrored, kDriveFrom, 90));
        wheel.until(kDriveFrom + 0.5);
        EXPECT_NEAR(wheel.steer(), 0.25f, 0.01f);
    }
    LevelRun usual({{"Pedals", std::string("Left")}}, turnWheel(kWheel, kDriveFrom, 90));
    usual.until(kDriveFrom + 0.5);
    EXPECT_EQ(usual.steer(), 0.0f);
}

TEST(ControlSettingsRun, TiltSteersByTheRollWhereTheDeviceHasTheSensor) {
    const struct {
        std::vector<Pref> prefs;
        bool feedTilt;
        float roll;
        float steer;
    } cases[] = {
        {{{"Steering", std::string("Tilt")}}, true, 16.0f, 0.5f},  // (16 - 2) / (30 - 2)
        {{{"Steering", std::string("Tilt")}}, true, -30.0f, -1.0f},
        {{{"Steering", std::string("Tilt")}}, true, -60.0f, -1.0f},
        {{{"Steering", std::string("Tilt")}}, true, 1.5f, 0.0f},  // the dead zone
        // The lock setting does not change what a roll does.
        {{{"Steering", std::string("Tilt")}, {"SteerLock", 540}}, true, 16.0f, 0.5f},
        // Without the setting a tilt does nothing.
        {{}, true, 16.0f, 0.0f},
        {{{"Steering", std::string("Buttons")}}, true, 16.0f, 0.0f},
    };
    for (const auto& c : cases) {
        LevelRun run(c.prefs, R"({"at": 4, "tilt": )" + at(c.roll) + "}\n");
        run.until(kDriveFrom + 0.2);
        EXPECT_NEAR(run.steer(), c.steer, 1e-3f) << "roll " << c.roll;
    }
    // Without a sensor, tilt steering is the wheel.
    LevelRun noSensor({{"Steering", std::string("Tilt")}}, turnWheel(kWheel, kDriveFrom, 90));
    noSensor.until(kDriveFrom + 0.5);
    EXPECT_NEAR(noSensor.steer(), 0.25f, 0.01f);
}

TEST(ControlSettingsRun, AStoreWithoutTheSettingsIsNeverWrittenToByTheLevel) {
    LevelRun run({}, turnWheel(kWheel, kDriveFrom, 90));
    run.until(kDriveFrom + 1.0);
    for (const char* key : {"SteerLock", "WheelReturn", "Steering", "Pedals", "Ghost", "Shake"})
        EXPECT_FALSE(run.engine().prefs().hasKey(key)) << key;
}

TEST(ControlSettings, ReadsWhatTheStoreHoldsAndFallsBackOnAnythingElse) {
    br::PrefsStore store(":memory:");
    auto s = controlsettings::read(store);
    EXPECT_EQ(s.lockDegrees, 360);
    EXPECT_EQ(s.returnPercent, 100);
    EXPECT_EQ(s.steering, controlsettings::Steering::Wheel);
    EXPECT_FALSE(s.pedalsLeft);
    EXPECT_TRUE(s.ghost);
    EXPECT_TRUE(s.shake);
    EXPECT_EQ(s.stops, controlsettings::StopRule::Arrive);
    // Values of the wrong type or not offered are the usual controls.
    store.setString("SteerLock", "180");
    store.setInt("WheelReturn", 120);
    store.setString("Steering", "tilt");
    store.setString("Pedals", "left");
    store.setString("Ghost", "off");
    store.setInt("Shake", 0);
    store.setString("Stops", "park");
    s = controlsettings::read(store);
    EXPECT_EQ(s.stops, controlsettings::StopRule::Arrive);
    EXPECT_EQ(s.lockDegrees, 360);
    EXPECT_EQ(s.returnPercent, 100);
    EXPECT_EQ(s.steering, controlsettings::Steering::Wheel);
    EXPECT_FALSE(s.pedalsLeft);
    EXPECT_TRUE(s.ghost);
    EXPECT_TRUE(s.shake);
    // A write stores only what changed, in the keys' own forms.
    controlsettings::Settings w = s;
    w.steering = controlsettings::Steering::Tilt;
    w.ghost = false;
    w.shake = false;
    w.stops = controlsettings::StopRule::Park;
    controlsettings::write(store, w);
    EXPECT_EQ(store.getString("Stops"), "Park");
    EXPECT_EQ(store.getString("Steering"), "Tilt");
    EXPECT_EQ(store.getString("Ghost"), "Off");
    EXPECT_EQ(store.getString("Shake"), "Off");
    EXPECT_EQ(store.getString("SteerLock"), "180");  // left as it was
    const auto back = controlsettings::read(store);
    EXPECT_EQ(back.steering, controlsettings::Steering::Tilt);
    EXPECT_FALSE(back.ghost);
    EXPECT_FALSE(back.shake);
}

TEST(ControlSettings, TiltSteeringHasADeadZoneAndFullLockAt30Degrees) {
    const struct {
        float roll, steer;
    } cases[] = {{0, 0},  {2, 0},  {-2, 0},   {9, 0.25f}, {-9, -0.25f},
                 {30, 1}, {45, 1}, {-90, -1}, {NAN, 0},   {INFINITY, 0}};
    for (const auto& c : cases) EXPECT_NEAR(controlsettings::tiltSteer(c.roll), c.steer, 1e-5f) << c.roll;
}
