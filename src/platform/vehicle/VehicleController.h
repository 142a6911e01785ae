#pragma once
// The bus's vehicle physics component: sits on the bus root next to its Rigidbody and turns the
// driver's inputs into wheel torques and steering for the wheel colliders below it.
//
// Inputs, in order of precedence:
//   - the built-in driver (setAutopilotInputs), while it is active;
//   - the on-screen pedals (VehiclePedal: gas, brake, reverse; left and right steer as the keys do)
//     and the on-screen wheel (steeringWheelDegrees, installed by the game), together with
//   - the keyboard (Up/W gas, Down/S brake then reverse once stopped, Left/A Right/D steer,
//     Space strong brake) and a game controller.
//
// The engine keeps no game rules: whenever a pedal goes down (or the driver starts pressing one)
// onPedalPressed is called, and the game decides what that means; and the game tells, through
// drivingInputAllowed, whether anyone may drive the bus at all (while it does not, every input
// above, the built-in driver's included, is ignored and no pedal press is reported).
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/motion/Physics.h"

namespace br {

class VehiclePedal;

class VehicleController : public Component {
public:
    // Installed by the game: called when a pedal button goes down.
    static inline std::function<void()> onPedalPressed;
    // Installed by the game: the on-screen steering wheel's angle in degrees, positive = left.
    static inline std::function<float()> steeringWheelDegrees;
    // Installed by the game: false while the bus is held and must not be driven. Not installed:
    // always allowed.
    static inline std::function<bool()> drivingInputAllowed;
    static bool inputAllowed() { return !drivingInputAllowed || drivingInputAllowed(); }
    // m/s² of a bus pulling away at full throttle, when its wheels' torque allows that much.
    static constexpr float kPullAway = 1.25f;
    // Wheel degrees that give full lock.
    static constexpr float kWheelDegreesAtFullLock = 360.0f;

    // --- settings (scene data) ---
    std::vector<Ref<WheelCollider>> wheels;       // all wheels (each one brakes); empty: all below
    std::vector<Ref<WheelCollider>> driveWheels;  // empty: the rear axle
    std::vector<Ref<WheelCollider>> steerWheels;  // empty: the front axle
    float motorTorque = 9000.0f;                  // N m per driven wheel at most for pulling away
    float brakeTorque = 9000.0f;                  // N m per wheel at most
    float maxSteerAngle = 34.0f;                  // degrees at full lock
    float topSpeedKmh = 55.0f;
    float reverseTopSpeedKmh = 12.0f;
    // m/s² a bus off the gas and the brake loses while it rolls (rolling and driveline losses);
    // the body's drag beyond this, up to the usual driving drags, is made up for.
    float coastDecel = 0.3f;
    // m/s² of full braking, drag included; 0: from top speed to standstill in about three seconds.
    float brakeDecel = 0.0f;
    glm::vec3 centerOfMass{0.0f, 0.9f, 0.0f};  // local, metres
    float steerSpeed = 2.5f;                   // full-lock sweeps per second of the keys' steering

    // --- state, for the sound, the HUD and tests ---
    float throttle() const { return throttle_; }  // 0 .. 1, forward or reverse
    float brake() const { return brake_; }        // 0 .. 1
    float steer() const { return steer_; }        // -1 left .. 1 right
    bool reversing() const { return reverse_; }
    // The back key (or trigger) has gone over from braking to reversing: the bus stood while it was held.
    bool keyReversing() const { return keyReverse_; }
    // Signed speed along the bus's forward direction.
    float speedKmh() const;

    // The built-in driver: overrides every other input until releaseAutopilot().
    void setAutopilotInputs(float throttle, float brake, float steer, bool reverse);
    void releaseAutopilot();
    bool autopilotActive() const { return autopilot_; }

    void awake() override;
    void start() override;
    void fixedUpdate() override;

private:
    struct Inputs {
        float throttle = 0, brake = 0, steer = 0;
        bool reverse = false;
    };
    Inputs playerInputs(float dt);
    Inputs heldInputs();
    void applyToWheels(const Inputs& in);
    void collectWheels();
    Rigidbody* body() const;

    std::vector<Ref<WheelCollider>> all_, driven_, steered_;
    Inputs autopilotIn_;
    bool autopilot_ = false;
    bool autopilotPressing_ = false;
    float keySteer_ = 0;
    bool keyReverse_ = false;
    bool padPressing_ = false, fwdKeyHeld_ = false, backKeyHeld_ = false;
    float throttle_ = 0, brake_ = 0, steer_ = 0;
    bool reverse_ = false;
};

}  // namespace br
