#include "controls/steerworking.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

#include "platform/vehicle/VehicleController.h"

namespace {
// Close to the centre a tiny movement swings the finger's angle widely, so movement there does not
// turn the wheel.
constexpr float kDeadZonePixels = 20.0f;
}

float steerworking::fingerAngle(glm::vec2 screenPoint) const {
    const glm::vec2 d = screenPoint - wheelCenter;
    // atan2(|x|, y) is the angle from (0, 1), defined (0) at the centre itself.
    return std::atan2(std::abs(d.x), d.y) * 180.0f / br::kPi;
}

void steerworking::start() {
    wheelBeingHeld = false;
    // The angle is static and would otherwise carry over from an earlier wheel.
    wheelAngle = 0.0f;
    applySettings();
}

void steerworking::applySettings() {
    settings = controlsettings::read(br::engine().prefs());
    placeArea();
    const float lock = static_cast<float>(settings.lockDegrees);
    maximumAngle = kMaximumAngle;
    wheelFreeSpeed = kFreeSpeed;
    if (settings.lockDegrees != controlsettings::kDefaultLockDegrees)
        maximumAngle = kMaximumAngle * lock / 360.0f;
    if (settings.returnPercent != controlsettings::kDefaultReturnPercent)
        wheelFreeSpeed = kFreeSpeed * static_cast<float>(settings.returnPercent) / 100.0f;
    if (settings.lockDegrees == controlsettings::kDefaultLockDegrees)
        br::VehicleController::steeringWheelDegrees = [] { return steerworking::wheelAngle; };
    else
        // The bus reads the wheel on the scale where full lock is kWheelDegreesAtFullLock.
        br::VehicleController::steeringWheelDegrees = [lock] {
            return steerworking::wheelAngle * (br::VehicleController::kWheelDegreesAtFullLock / lock);
        };
}

void steerworking::placeArea() {
    const int W = br::engine().screenWidth();
    const float H = static_cast<float>(br::engine().screenHeight());
    if (const br::UIElement* picture = wheelPicture.get()) {
        // The picture already stands where the layout (and the left-handed mirror) put it.
        const br::Rect r = picture->screenRect();
        wheelPosition = {r.x, H - r.y - r.height, r.width, r.height};
    } else {
        const float side = static_cast<float>(W) / 4.5f;
        wheelPosition = {static_cast<float>(W / 30), H / 1.7f, side, side};
        // Left-handed: the wheel's area mirrored to the right edge.
        if (settings.pedalsLeft) wheelPosition.x = static_cast<float>(W) - wheelPosition.x - side;
    }
    wheelCenter = {wheelPosition.x + wheelPosition.width / 2.0f,
                   H - wheelPosition.y - wheelPosition.height / 2.0f};
}

bool steerworking::tiltSteering(const br::Input& in) const {
    return settings.steering == controlsettings::Steering::Tilt && in.tiltSensor;
}

void steerworking::update() {
    br::Input& in = br::engine().input();
    in.multiTouchEnabled = true;
    const float H = static_cast<float>(br::engine().screenHeight());
    placeArea();

    if (tiltSteering(in)) {
        // The wheel shows the roll's steering; a finger does not turn it.
        wheelBeingHeld = false;
        wheelAngle = -controlsettings::tiltSteer(in.tiltDegrees) * static_cast<float>(settings.lockDegrees);
        return;
    }

    if (wheelBeingHeld) {
        for (const br::Touch& t : in.touches) {
            if (t.fingerId != touchId) continue;
            touchPosition = t.position;
            if (t.phase == br::TouchPhase::Ended || t.phase == br::TouchPhase::Canceled)
                wheelBeingHeld = false;
        }
        const float a = fingerAngle(touchPosition);
        if (glm::length(touchPosition - wheelCenter) > kDeadZonePixels) {
            const float d = a - wheelTempAngle;
            if (touchPosition.x > wheelCenter.x)
                wheelAngle -= d;
            else
                wheelAngle += d;
        }
        if (wheelAngle > maximumAngle)
            wheelAngle = maximumAngle;
        else if (wheelAngle < -maximumAngle)
            wheelAngle = -maximumAngle;
        wheelTempAngle = a;
        return;
    }

    // Steering by buttons: the wheel is hidden, no finger takes it, and it stays at rest.
    const bool takeable = settings.steering != controlsettings::Steering::Buttons;
    for (const br::Touch& t : in.touches) {
        if (t.phase != br::TouchPhase::Began || !takeable) continue;
        // A page over the HUD (pause, help) keeps its touches from the wheel under it.
        if (wheelPosition.contains({t.position.x, H - t.position.y}) &&
            !br::pressCaughtAbove(br::engine(), t.position, br::kHudLayer)) {
            wheelBeingHeld = true;
            wheelTempAngle = fingerAngle(t.position);
            touchId = t.fingerId;
        }
    }
    if (wheelAngle != 0.0f) {
        const float s = wheelFreeSpeed * br::engine().deltaTime();
        if (s > std::abs(wheelAngle))
            wheelAngle = 0.0f;
        else
            wheelAngle += wheelAngle > 0.0f ? -s : s;
    }
}

BR_COMPONENT(steerworking) {
    c.shared("wheelAngle", &steerworking::wheelAngle)
        .field("wheelBeingHeld", &steerworking::wheelBeingHeld)
        .field("touchId", &steerworking::touchId)
        .field("wheelPicture", &steerworking::wheelPicture);
}
