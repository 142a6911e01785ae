// The bus's inputs: on-screen pedals held by a finger or the mouse, the keyboard's brake that
// turns into reverse once the bus stands, the on-screen wheel's angle, and the built-in driver
// overriding the player until it lets go.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "physics/BusFixture.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehiclePedal.h"

using phystest::BusOnTrack;

namespace {

// Feeds raw touches, mouse buttons, keys and gamepad states into the engine's input queue, steps a
// bus scene for a given number of seconds, and reads the result back from the vehicle. The fixture
// adds three on-screen pedals to the scene and counts presses through a hook. The hooks are static
// members of the controller class, so they outlast a fixture and must be cleared before whatever
// they capture is gone. Queued input is checked only after a further run, and a finger, button or
// key stays down until the test sends its release.
struct Pedals : BusOnTrack {
    int presses = 0;
    br::VehiclePedal* gas = nullptr;
    br::VehiclePedal* brake = nullptr;
    br::VehiclePedal* reverse = nullptr;
    Pedals() {
        // The lambda captures this fixture, so the destructor has to clear it; otherwise the next
        // pedal press in a later test would write to a dead counter.
        br::VehicleController::onPedalPressed = [this] { ++presses; };
        gas = pedal("Gas", "gas", {1180, 120});
        brake = pedal("Brake", "brake", {1040, 120});
        reverse = pedal("Reverse", "reverse", {900, 120});
        // Gives the new pedals a few steps in the scene before a test sends its first input.
        run(0.1f);
    }
    ~Pedals() {
        br::VehicleController::onPedalPressed = nullptr;
        br::VehicleController::steeringWheelDegrees = nullptr;
    }
    // The position given here is also the point the tests touch, so moving a pedal means changing
    // the touch points in the tests as well.
    br::VehiclePedal* pedal(const std::string& name, const std::string& role, glm::vec2 at) {
        br::GameObject* o = engine->createObject(name);
        o->transform().setPosition({at.x, at.y, 0});
        auto* img = o->addComponent<br::UIImage>();
        img->size = {110, 140};
        img->anchor = {1, 0};
        auto* p = o->addComponent<br::VehiclePedal>();
        p->role = role;  // no vehicle set: it finds the scene's bus by its tag
        return p;
    }
    void touch(int id, br::TouchPhase phase, glm::vec2 pagePoint) {
        engine->inputQueue().touch(id, phase, pagePoint);
    }
};

}  // namespace

TEST(VehicleInputTest, AHeldPedalDrivesAndEachPressIsHeardOnce) {
    Pedals t;
    t.touch(3, br::TouchPhase::Began, {1180, 120});
    t.run(4);
    EXPECT_TRUE(t.gas->held());
    EXPECT_EQ(t.presses, 1) << "one press, however long it is held";
    EXPECT_FLOAT_EQ(t.vehicle->throttle(), 1.0f);
    EXPECT_GT(t.vehicle->speedKmh(), 8.0f);
    t.touch(3, br::TouchPhase::Ended, {1180, 120});
    t.run(0.1f);
    EXPECT_FALSE(t.gas->held());
    EXPECT_EQ(t.vehicle->throttle(), 0.0f);
    // The mouse presses the brake pedal, a second finger elsewhere changes nothing.
    t.engine->inputQueue().pointerButton(0, true, {1040, 120});
    t.touch(5, br::TouchPhase::Began, {300, 500});
    t.run(6);
    EXPECT_EQ(t.presses, 2);
    EXPECT_FLOAT_EQ(t.vehicle->brake(), 1.0f);
    // Six seconds on the brake pedal leave the bus standing; unlike the Down key in the next test,
    // this pedal does not go on into reverse.
    EXPECT_LT(std::abs(t.vehicle->speedKmh()), 0.5f);
    t.engine->inputQueue().pointerButton(0, false, {1040, 120});
    // A hidden pedal is not held, even under a finger.
    t.touch(6, br::TouchPhase::Began, {1180, 120});
    // The finger has to land while the pedal is still shown, so that hiding it interrupts a press
    // already under way.
    t.run(0.1f);
    t.gas->gameObject().setActive(false);
    t.run(0.1f);
    EXPECT_EQ(t.vehicle->throttle(), 0.0f);
}

TEST(VehicleInputTest, ReversePedalAndBackKeyBrakeFirstThenReverse) {
    Pedals t;
    t.engine->inputQueue().key(br::Key::Up, true);
    t.run(5);
    t.engine->inputQueue().key(br::Key::Up, false);
    // Fatal on purpose: braking before reversing can only be seen on a bus that is rolling
    // forward.
    ASSERT_GT(t.vehicle->speedKmh(), 10.0f);
    t.engine->inputQueue().key(br::Key::Down, true);
    // Short enough that the bus is still rolling: stopping from 10 km/h, about 2.8 m/s, within 0.5
    // s would take more than 5.5 m/s².
    t.run(0.5f);
    EXPECT_GT(t.vehicle->brake(), 0.0f) << "brakes while rolling forward";
    EXPECT_FALSE(t.vehicle->reversing());
    t.run(8);
    EXPECT_TRUE(t.vehicle->reversing()) << "then backs up once stopped";
    EXPECT_LT(t.vehicle->speedKmh(), -3.0f);
    EXPECT_GT(t.vehicle->speedKmh(), -t.vehicle->reverseTopSpeedKmh - 1.0f);
    t.engine->inputQueue().key(br::Key::Down, false);
    // One for Up and one for Down; the change from braking to reversing within a single hold adds
    // none.
    EXPECT_EQ(t.presses, 2) << "each key press counts as a pedal press";
}

TEST(VehicleInputTest, TheOnScreenWheelSteersWithFullLockNearOneTurn) {
    Pedals t;
    // Steer is minus the angle over 360, limited to ±1: 180 gives -0.5, -90 gives 0.25, and 400
    // would give -1.11 but stops at -1.
    struct Case {
        float wheelDegrees, steer;
    } cases[] = {{0, 0}, {180, -0.5f}, {-360, 1}, {400, -1}, {-90, 0.25f}};
    for (const Case& c : cases) {
        const float deg = c.wheelDegrees;
        // Captures the angle by value because the last hook stays installed after the loop, where
        // the key is tried against a wheel still turned to -90.
        br::VehicleController::steeringWheelDegrees = [deg] { return deg; };
        // Two hundredths of a second twice over is enough even for the swing from 1 to -1, so the
        // wheel's angle must be followed directly, without the ramp the keys have.
        t.run(0.04f);
        EXPECT_NEAR(t.vehicle->steer(), c.steer, 1e-4f) << deg;
    }
    // The keys win over the wheel while held, and ramp rather than jump.
    t.engine->inputQueue().key(br::Key::Right, true);
    t.run(0.1f);
    EXPECT_GT(t.vehicle->steer(), 0.1f);
    EXPECT_LT(t.vehicle->steer(), 0.6f);
}

TEST(VehicleInputTest, TheDriverOverridesThePlayerUntilItLetsGo) {
    Pedals t;
    t.touch(1, br::TouchPhase::Began, {1180, 120});
    // Throttle, brake and steer come first, in that order. One call stays in force for the whole
    // second, against a finger already on the gas.
    t.vehicle->setAutopilotInputs(0, 1, -0.5f, false);
    t.run(1);
    EXPECT_TRUE(t.vehicle->autopilotActive());
    EXPECT_EQ(t.vehicle->throttle(), 0.0f);
    EXPECT_EQ(t.vehicle->brake(), 1.0f);
    EXPECT_FLOAT_EQ(t.vehicle->steer(), -0.5f);
    t.vehicle->releaseAutopilot();
    t.run(0.1f);
    EXPECT_EQ(t.vehicle->throttle(), 1.0f) << "the player's finger is still on the gas";
}

TEST(VehicleInputTest, NothingDrivesWhileTheGameHoldsTheBus) {
    struct Case {
        const char* what;
        std::function<void(Pedals&, bool)> hold;  // presses (true) or lets go (false) of the input
        bool everyStep = false;                   // the driver says it again every step
    } cases[] = {
        {"Up key", [](Pedals& t, bool on) { t.engine->inputQueue().key(br::Key::Up, on); }},
        {"game controller trigger",
         [](Pedals& t, bool on) {
             // Each call hands over a whole pad state, so letting go means a connected pad with
             // its throttle at 0, not a missing pad.
             br::Gamepad pad;
             pad.connected = true;
             pad.throttle = on ? 1.0f : 0.0f;
             t.engine->inputQueue().setGamepad(pad);
         }},
        {"gas pedal",
         [](Pedals& t, bool on) {
             t.touch(2, on ? br::TouchPhase::Began : br::TouchPhase::Ended, {1180, 120});
         }},
        {"built-in driver",
         [](Pedals& t, bool on) {
             if (on)
                 t.vehicle->setAutopilotInputs(1, 0, 0.5f, false);
             else
                 t.vehicle->releaseAutopilot();
         },
         true},
    };
    for (const Case& c : cases) {
        Pedals t;
        bool allowed = false;
        // Captured by reference, so setting the flag further down opens the controls without
        // installing the hook again.
        br::VehicleController::drivingInputAllowed = [&allowed] { return allowed; };
        c.hold(t, true);
        // 150 steps of 0.02 s make 3 s; the short steps let the built-in driver repeat its request
        // before each one.
        for (int i = 0; i < 150; ++i) {
            if (c.everyStep) c.hold(t, true);
            t.run(0.02f);
        }
        EXPECT_EQ(t.vehicle->throttle(), 0.0f) << c.what;
        // Only the built-in driver asks for any steering, 0.5, so it is the row that puts this
        // check to work.
        EXPECT_EQ(t.vehicle->steer(), 0.0f) << c.what;
        EXPECT_LT(std::abs(t.vehicle->speedKmh()), 0.5f) << c.what;
        EXPECT_EQ(t.presses, 0) << c.what << ": a held bus heard a pedal press";
        allowed = true;  // released: what is still held drives again
        for (int i = 0; i < 100; ++i) {
            if (c.everyStep) c.hold(t, true);
            t.run(0.02f);
        }
        EXPECT_GT(t.vehicle->speedKmh(), 3.0f) << c.what;
        c.hold(t, false);
        // The fixture's destructor does not clear this hook, and it refers to a local of this
        // iteration. Keep the checks above non-fatal so that this line is always reached.
        br::VehicleController::drivingInputAllowed = nullptr;
    }
}
