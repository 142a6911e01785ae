#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/VehiclePedal.h"

namespace br {

namespace {
constexpr float kStoppedMs = 0.6f;  // slower than this counts as standing (for reverse)
constexpr float kMinBrake = 1.5f;   // m/s² the brakes give at least
// The engine makes up for the rolling drag up to this much of it, so that the usual drags of
// driving (0.05 and 0.5) feel alike while 5 and 10 still hold the bus.
constexpr float kDragCompensation = 1.0f;

// Gas and brake as the keys and the game controller hold them now.
struct HeldPedals {
    bool fwdKey = false, backKey = false;
    float padGas = 0, padBack = 0;
    bool padPressing() const { return padGas > 0.05f || padBack > 0.05f; }
};
HeldPedals heldPedals(const Input& io) {
    HeldPedals h;
    h.fwdKey = io.key(Key::Up) || io.key(Key::W);
    h.backKey = io.key(Key::Down) || io.key(Key::S);
    h.padGas = io.gamepad.connected ? io.gamepad.throttle : 0.0f;
    h.padBack = io.gamepad.connected ? io.gamepad.brake : 0.0f;
    return h;
}
}  // namespace

Rigidbody* VehicleController::body() const {
    return getComponent<Rigidbody>();
}

float VehicleController::speedKmh() const {
    const Rigidbody* rb = body();
    if (!rb) return 0.0f;
    return glm::dot(rb->velocity, transform().forward()) * 3.6f;
}

void VehicleController::awake() {
    if (Rigidbody* rb = body()) rb->setCenterOfMass(centerOfMass);
}

void VehicleController::start() {
    collectWheels();
}

void VehicleController::collectWheels() {
    all_.clear();
    driven_.clear();
    steered_.clear();
    for (auto& w : wheels)
        if (w.get()) all_.push_back(w);
    if (all_.empty()) {
        std::vector<WheelCollider*> found;
        gameObject().getComponentsInChildren<WheelCollider>(found, true);
        for (WheelCollider* w : found) all_.emplace_back(w);
    }
    for (auto& w : driveWheels)
        if (w.get()) driven_.push_back(w);
    for (auto& w : steerWheels)
        if (w.get()) steered_.push_back(w);
    // Without lists: a front-steered, rear-driven bus.
    for (auto& w : all_) {
        const float z = transform().inverseTransformPoint(w.get()->gameObject().transform().position()).z;
        if (driveWheels.empty() && z < 0) driven_.push_back(w);
        if (steerWheels.empty() && z > 0) steered_.push_back(w);
    }
    if (driven_.empty()) driven_ = all_;
}

void VehicleController::setAutopilotInputs(float throttle, float brake, float steer, bool reverse) {
    Inputs in{std::clamp(throttle, 0.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f),
              reverse};
    const bool pressing = (in.throttle > 0.01f || in.brake > 0.01f) && inputAllowed();
    if (pressing && !autopilotPressing_ && onPedalPressed) onPedalPressed();
    autopilotPressing_ = pressing;
    autopilotIn_ = in;
    autopilot_ = true;
}

void VehicleController::releaseAutopilot() {
    autopilot_ = false;
    autopilotPressing_ = false;
    autopilotIn_ = {};
}

VehicleController::Inputs VehicleController::playerInputs(float dt) {
    const Input& io = engine().input();
    const float v = speedKmh() / 3.6f;
    Inputs in;
    bool pressedNow = false;

    // On-screen pedals and steering buttons.
    bool buttonLeft = false, buttonRight = false;
    for (VehiclePedal* p : VehiclePedal::live()) {
        if (!p->held() || p->target() != this) continue;
        if (p->role == "left") {
            buttonLeft = true;
        } else if (p->role == "right") {
            buttonRight = true;
        } else if (p->role == "gas") {
            if (v < -kStoppedMs)
                in.brake = 1;
            else
                in.throttle = 1;
        } else if (p->role == "brake") {
            in.brake = 1;
        } else if (p->role == "reverse") {
            if (v > kStoppedMs)
                in.brake = 1;
            else {
                in.throttle = 1;
                in.reverse = true;
            }
        }
    }

    // Keys and the game controller: "back" brakes first and reverses once the bus stands.
    const HeldPedals held = heldPedals(io);
    const bool fwdKey = held.fwdKey, backKey = held.backKey;
    const float padGas = held.padGas, padBack = held.padBack;
    // Pressing gas or brake by key or trigger is a pedal press too (Space, the strong brake, is not).
    const bool padPressing = held.padPressing();
    // Edges of what is held, so that a press counts once however the frames and steps fall.
    pressedNow = (fwdKey && !fwdKeyHeld_) || (backKey && !backKeyHeld_) || (padPressing && !padPressing_);
    fwdKeyHeld_ = fwdKey;
    backKeyHeld_ = backKey;
    padPressing_ = padPressing;
    const float gas = std::max(fwdKey ? 1.0f : 0.0f, padGas);
    const float back = std::max(backKey ? 1.0f : 0.0f, padBack);
    if (back < 0.05f) keyReverse_ = false;
    if (gas > 0.05f) {
        keyReverse_ = false;
        if (v < -kStoppedMs)
            in.brake = std::max(in.brake, gas);
        else
            in.throttle = std::max(in.throttle, gas);
    } else if (back > 0.05f) {
        if (!keyReverse_ && v <= kStoppedMs) keyReverse_ = true;
        if (keyReverse_) {
            in.throttle = std::max(in.throttle, back);
            in.reverse = true;
        } else {
            in.brake = std::max(in.brake, back);
        }
    }
    if (io.key(Key::Space)) in.brake = 1;

    // Steering: keys (and the on-screen steering buttons) ramp in and out; otherwise the controller
    // stick, otherwise the wheel.
    const bool left = io.key(Key::Left) || io.key(Key::A) || buttonLeft;
    const bool right = io.key(Key::Right) || io.key(Key::D) || buttonRight;
    const float keyTarget = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    const float stepSize = steerSpeed * dt;
    keySteer_ += std::clamp(keyTarget - keySteer_, -stepSize, stepSize);
    if (std::abs(keySteer_) > 1e-3f || keyTarget != 0)
        in.steer = keySteer_;
    else if (io.gamepad.connected && std::abs(io.gamepad.steer) > 0.05f)
        in.steer = io.gamepad.steer;
    else if (steeringWheelDegrees)
        in.steer = std::clamp(-steeringWheelDegrees() / kWheelDegreesAtFullLock, -1.0f, 1.0f);

    if (pressedNow && onPedalPressed) onPedalPressed();
    return in;
}

VehicleController::Inputs VehicleController::heldInputs() {
    // Keep following what is held, so that a key held through the hold is no new press after it.
    const HeldPedals held = heldPedals(engine().input());
    fwdKeyHeld_ = held.fwdKey;
    backKeyHeld_ = held.backKey;
    padPressing_ = held.padPressing();
    keySteer_ = 0;
    keyReverse_ = false;
    return {};
}

void VehicleController::fixedUpdate() {
    const float dt = Engine::kFixedStep;
    const bool allowed = inputAllowed();
    Inputs in = allowed ? playerInputs(dt) : heldInputs();
    if (autopilot_ && allowed) in = autopilotIn_;
    throttle_ = in.throttle;
    brake_ = in.brake;
    steer_ = in.steer;
    reverse_ = in.reverse;
    applyToWheels(in);
}

void VehicleController::applyToWheels(const Inputs& in) {
    if (all_.empty()) collectWheels();
    Rigidbody* rb = body();
    const float mass = rb ? std::max(rb->mass, 1.0f) : 1000.0f;
    const float drag = rb ? std::min(rb->drag, kDragCompensation) : 0.0f;
    const float v = speedKmh() / 3.6f;
    const float top = std::max(topSpeedKmh, 1.0f) / 3.6f;
    const float reverseTop = std::max(reverseTopSpeedKmh, 1.0f) / 3.6f;

    // Drive: a bus's gentle pull-away, easing off over the last 15% below top speed (capped by
    // motorTorque), plus what the drag takes away at this speed.
    float force = 0.0f;      // along forward, N: the pull-away, capped by the wheels' torque
    float dragForce = 0.0f;  // what the drag takes away, made up on top
    if (in.throttle > 0) {
        const float limit = in.reverse ? reverseTop : top;
        const float speed = in.reverse ? -v : v;
        const float ease = std::clamp((limit - speed) / (0.15f * limit), 0.0f, 1.0f);
        const float sign = in.reverse ? -1.0f : 1.0f;
        force = in.throttle * mass * kPullAway * ease * sign;
        if (ease > 0) dragForce = in.throttle * mass * drag * std::max(speed, 0.0f) * sign;
    } else if (in.brake <= 0 && std::abs(v) > kStoppedMs) {
        // Rolling off the gas: without this the drag of 0.5 a pedal press leaves would stop a bus
        // from 40 km/h within seconds; a real one rolls on and slows gently.
        const float sign = v > 0 ? 1.0f : -1.0f;
        dragForce = mass * std::max(0.0f, drag * std::abs(v) - std::max(coastDecel, 0.0f)) * sign;
    }
    // Brakes: the set deceleration (or top speed to standstill in three seconds), whatever the
    // drag adds.
    float brakeForce = 0.0f;  // total, N
    if (in.brake > 0) {
        const float target = brakeDecel > 0 ? brakeDecel : top / 3.0f;
        brakeForce = in.brake * mass * std::max(kMinBrake, target - drag * std::abs(v));
    }

    const float nDriven = static_cast<float>(std::max<size_t>(driven_.size(), 1));
    const float nAll = static_cast<float>(std::max<size_t>(all_.size(), 1));
    for (auto& ref : all_) {
        WheelCollider* w = ref.get();
        if (!w) continue;
        w->motorTorque = 0;
        w->brakeTorque = std::min(brakeForce / nAll * w->radius, brakeTorque);
    }
    if (in.brake <= 0)
        for (auto& ref : driven_)
            if (WheelCollider* w = ref.get())
                w->motorTorque = std::clamp(force / nDriven * w->radius, -motorTorque, motorTorque) +
                                 dragForce / nDriven * w->radius;

    // Steering: full lock at walking pace, less of it as speed rises so the bus stays upright.
    const float speedShare = std::clamp(std::abs(v) / top, 0.0f, 1.0f);
    const float angle = in.steer * maxSteerAngle * (1.0f - 0.65f * speedShare);
    for (auto& ref : steered_)
        if (WheelCollider* w = ref.get()) w->steerAngle = angle;
}

BR_COMPONENT(VehicleController) {
    c.field("wheels", &VehicleController::wheels)
        .field("driveWheels", &VehicleController::driveWheels)
        .field("steerWheels", &VehicleController::steerWheels)
        .field("motorTorque", &VehicleController::motorTorque)
        .field("brakeTorque", &VehicleController::brakeTorque)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("topSpeedKmh", &VehicleController::topSpeedKmh)
        .field("reverseTopSpeedKmh", &VehicleController::reverseTopSpeedKmh)
        .field("coastDecel", &VehicleController::coastDecel)
        .field("brakeDecel", &VehicleController::brakeDecel)
        .field("centerOfMass", &VehicleController::centerOfMass)
        .field("steerSpeed", &VehicleController::steerSpeed);
}

}  // namespace br
