// The driving HUD on the shipped level scene: the steering wheel picture turns with the steering
// the bus really gets, whether keys, a game controller or a finger on the touch wheel steer it,
// and the speedometer reads the bus's speed; plus the edge cases of what the HUD shows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "controls/NextStopIndicator.h"
#include "controls/Speedometer.h"
#include "controls/WheelPicture.h"
#include "controls/helpnew.h"
#include "level/LevelTestSupport.h"
#include "platform/core/MathUtil.h"
#include "platform/vehicle/VehicleController.h"

namespace {

class DrivingHudTest : public ::testing::Test {
public:
    void SetUp() override {
        br::Registry::instance().resetShared();
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        engine = std::make_unique<br::Engine>(cfg);
        engine->prefs().setInt("CurrentLevel", 2);  // no help page: the bus drives at once
        ASSERT_TRUE(engine->loadSceneNow("MainLevel"));
        run(0.5);
        vehicle = JControlledCar::mee.get()->getComponent<br::VehicleController>();
        ASSERT_NE(vehicle, nullptr);
    }
    void TearDown() override { engine->inputQueue().setGamepad({}); }
    void run(double seconds) { brtest::frames(*engine, static_cast<int>(std::lround(seconds * 60))); }
    // Signed turns, counter-clockwise positive.
    float turnOf(const char* name) const {
        return br::deltaAngle(0.0f, engine->find(name)->transform().eulerAngles().z);
    }
    float wheel() const { return turnOf("SteeringWheel"); }
    std::string speedText() const { return engine->find("SpeedText")->getComponent<br::UIText>()->text; }
    void key(br::Key k, bool down) { engine->inputQueue().key(k, down); }
    void pad(float steer) {
        br::Gamepad g;
        g.connected = true;
        g.steer = steer;
        engine->inputQueue().setGamepad(g);
    }
    void touch(br::TouchPhase phase, glm::vec2 at) { engine->inputQueue().touch(4, phase, at); }

    std::unique_ptr<br::Engine> engine;
    br::VehicleController* vehicle = nullptr;
};

TEST_F(DrivingHudTest, TheWheelPictureTurnsWithKeysAndTheController) {
    struct Case {
        const char* how;
        std::function<void(DrivingHudTest&, bool)> hold;  // true: steer, false: let go
        float expected;                                   // degrees, counter-clockwise
    };
    const Case cases[] = {
        {"Left key", [](DrivingHudTest& t, bool on) { t.key(br::Key::Left, on); },
         WheelPicture::kDegreesAtFullLock},
        {"D key", [](DrivingHudTest& t, bool on) { t.key(br::Key::D, on); },
         -WheelPicture::kDegreesAtFullLock},
        {"stick half right", [](DrivingHudTest& t, bool on) { t.pad(on ? 0.5f : 0.0f); },
         -0.5f * WheelPicture::kDegreesAtFullLock},
        {"stick full left", [](DrivingHudTest& t, bool on) { t.pad(on ? -1.0f : 0.0f); },
         WheelPicture::kDegreesAtFullLock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_NEAR(wheel(), 0.0f, 0.5f);
        c.hold(*this, true);
        run(0.8);
        EXPECT_NEAR(wheel(), c.expected, 1.0f);
        // The picture shows the bus's actual steer, which the keys ramp in.
        EXPECT_NEAR(wheel(), -vehicle->steer() * WheelPicture::kDegreesAtFullLock, 0.5f);
        c.hold(*this, false);
        run(0.8);
        EXPECT_NEAR(wheel(), 0.0f, 0.5f);
    }
}

TEST_F(DrivingHudTest, TheWheelPictureFollowsTheFingerOnTheTouchWheel) {
    // The touch wheel's middle (see the touch wheel's own area) and a point above it on its rim.
    const glm::vec2 middle{42.0f + 284.44f / 2, 800.0f - 470.59f - 284.44f / 2};
    touch(br::TouchPhase::Began, middle + glm::vec2(0, 120));
    run(0.1);
    touch(br::TouchPhase::Moved, middle + glm::vec2(120, 0));  // a quarter turn clockwise
    run(0.1);
    EXPECT_NEAR(steerworking::wheelAngle, -90.0f, 1.0f);
    EXPECT_NEAR(wheel(), -90.0f, 1.0f);
    const glm::vec2 bottom = middle + glm::vec2(4, -120);  // on to nearly half a turn
    touch(br::TouchPhase::Moved, bottom);
    run(0.1);
    EXPECT_NEAR(steerworking::wheelAngle, -178.1f, 1.0f);
    EXPECT_NEAR(wheel(), steerworking::wheelAngle, 1.0f);
    // Let go: the wheel springs back and the picture goes with it.
    touch(br::TouchPhase::Ended, bottom);
    run(0.2);
    EXPECT_GT(steerworking::wheelAngle, -180.0f + 50.0f);
    EXPECT_LT(steerworking::wheelAngle, 0.0f);
    EXPECT_NEAR(wheel(), steerworking::wheelAngle, 1.0f);
    run(1.0);
    EXPECT_NEAR(wheel(), 0.0f, 0.5f);
}

TEST_F(DrivingHudTest, TheSpeedometerReadsTheBusSpeed) {
    EXPECT_EQ(speedText(), "0");
    EXPECT_NEAR(turnOf("SpeedNeedle"), 120.0f, 0.5f);  // 0 km/h at the lower left
    key(br::Key::Up, true);
    std::string last = speedText();
    int changes = 0;
    for (int i = 0; i < 8; ++i) {
        run(0.5);
        const float kmh = vehicle->speedKmh();
        EXPECT_EQ(speedText(), std::to_string(std::lround(kmh)));
        EXPECT_NEAR(turnOf("SpeedNeedle"), 120.0f - 240.0f * kmh / 60.0f, 0.5f);
        changes += speedText() != last;
        last = speedText();
    }
    EXPECT_GE(changes, 6) << "the readout stands still while the bus speeds up";
    EXPECT_GT(std::stoi(speedText()), 10);
    key(br::Key::Up, false);
    key(br::Key::Space, true);
    run(1.0);
    EXPECT_LT(std::stoi(speedText()), std::stoi(last));
}

// Level 1 opens on its help page: the speedometer and the next-stop indicator wait with the pedals
// behind it instead of lying over its board, and show once the player starts.
TEST(DrivingHudPages, TheHudWaitsBehindTheHelpPage) {
    br::Registry::instance().resetShared();
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    br::Engine engine(cfg);
    engine.prefs().setInt("CurrentLevel", 1);
    ASSERT_TRUE(engine.loadSceneNow("MainLevel"));
    brtest::frames(engine, 3);
    ASSERT_TRUE(helpnew::pageShown());
    for (const char* name : {"Speedometer", "NextStopBody", "SteeringWheel"})
        EXPECT_FALSE(engine.findIncludingInactive(name)->activeInHierarchy()) << name;
    ASSERT_TRUE(helpnew::closeShownPage());
    brtest::frames(engine, 2);
    for (const char* name : {"Speedometer", "NextStopBody", "SteeringWheel"})
        EXPECT_TRUE(engine.findIncludingInactive(name)->activeInHierarchy()) << name;
}

TEST(DrivingHudValues, EdgeCasesOfWhatTheHudShows) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Read {
        float kmh;
        const char* text;
    };
    for (const Read& r : {Read{0, "0"}, Read{0.49f, "0"}, Read{23.5f, "24"}, Read{-8.6f, "9"}, Read{nan, "0"},
                          Read{1e7f, "999"}})
        EXPECT_EQ(Speedometer::readoutFor(r.kmh), r.text) << r.kmh;
    Speedometer dial;  // 60 km/h over 240 degrees
    for (auto [kmh, turn] : {std::pair{0.0f, 120.0f},
                             {30.0f, 0.0f},
                             {60.0f, -120.0f},
                             {95.0f, -120.0f},
                             {-30.0f, 0.0f},
                             {nan, 120.0f}})
        EXPECT_NEAR(dial.needleDegrees(kmh), turn, 1e-3) << kmh;

    struct Metres {
        float m;
        const char* text;
    };
    for (const Metres& d :
         {Metres{0, "0 m"}, Metres{85.4f, "85 m"}, Metres{999.4f, "999 m"}, Metres{1234, "1.2 km"},
          Metres{-3, "0 m"}, Metres{nan, "0 m"}, Metres{1e12f, "100.0 km"}})
        EXPECT_EQ(NextStopIndicator::distanceText(d.m), d.text) << d.m;

    // Up on the arrow is where the viewer looks; counter-clockwise is to the left. +x lies to the
    // right of +z.
    struct Point {
        glm::vec3 view, to;
        float turn;
    };
    for (const Point& p : {Point{{0, 0, 1}, {0, 0, 50}, 0}, Point{{0, 0, 1}, {30, 0, 0}, -90},
                           Point{{0, 0, 1}, {-30, 5, 0}, 90}, Point{{0, 0, 1}, {10, 0, 10}, -45},
                           Point{{1, 0, 0}, {0, 0, 10}, 90}, Point{{0, -0.5f, 1}, {0, 0, 9}, 0},
                           Point{{0, 0, 1}, {0, 0, 0}, 0}, Point{{0, 1, 0}, {5, 0, 5}, 0}})
        EXPECT_NEAR(br::deltaAngle(0.0f, NextStopIndicator::pointerDegrees(p.view, p.to)), p.turn, 1e-3);
    EXPECT_NEAR(std::abs(br::deltaAngle(0.0f, NextStopIndicator::pointerDegrees({0, 0, 1}, {0, 0, -4}))),
                180.0f, 1e-3);
}

}  // namespace
