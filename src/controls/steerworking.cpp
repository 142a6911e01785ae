#include "controls/steerworking.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Registry.h"

#include "platform/VehicleController.h"

namespace {
constexpr float kDeadZonePixels = 20.0f;
}

float steerworking::fingerAngle(glm::vec2 screenPoint) const {
    const glm::vec2 d = screenPoint - wheelCenter;
    // atan2(|x|, y) is the angle from (0, 1), defined (0) at the centre itself.
    return std::atan2(std::abs(d.x), d.y) * 180.0f / br::kPi;
}

void steerworking::start() {
    const int W = br::engine().screenWidth();
    const float H = static_cast<float>(br::engine().screenHeight());
    wheelBeingHeld = false;
    const float side = static_cast<float>(W) / 4.5f;
    wheelPosition = {static_cast<float>(W / 30), H / 1.7f, side, side};
    wheelCenter = {wheelPosition.x + wheelPosition.width / 2.0f,
                   H - wheelPosition.y - wheelPosition.height / 2.0f};
    wheelAngle = 0.0f;
    br::VehicleController::steeringWheelDegrees = [] { return steerworking::wheelAngle; };
}

void steerworking::update() {
    br::Input& in = br::engine().input();
    in.multiTouchEnabled = true;
    const float H = static_cast<float>(br::engine().screenHeight());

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

    for (const br::Touch& t : in.touches) {
        if (t.phase != br::TouchPhase::Began) continue;
        if (wheelPosition.contains({t.position.x, H - t.position.y})) {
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
        .field("touchId", &steerworking::touchId);
}
