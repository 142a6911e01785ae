/*
 * Bobs and turns the object around the pose it had at start. Each frame is worked out afresh from
 * the engine time, so no error builds up.
 */
#include "level/StopMarker.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"

void StopMarker::start() {
    rest_ = transform().localPosition();
    heading_ = transform().localEulerAngles().y;
}

void StopMarker::update() {
    const double t = br::engine().time();
    // Keeps the divisor above zero when bobSeconds is 0 or negative.
    const double period = bobSeconds > 0.05f ? bobSeconds : 0.05;
    // At 2.0 s with a 1.6 s bob, the phase is 0.25 and the marker is at its top.
    const double phase = std::fmod(t, period) / period;
    transform().setLocalPosition(
        rest_ + glm::vec3(0.0f, bobHeight * static_cast<float>(std::sin(phase * 2.0 * br::kPi)), 0.0f));
    const float turned = static_cast<float>(std::fmod(static_cast<double>(turnDegreesPerSecond) * t, 360.0));
    transform().setLocalEulerAngles({0.0f, br::wrapAngle360(heading_ + turned), 0.0f});
}

BR_COMPONENT(StopMarker) {
    c.field("bobHeight", &StopMarker::bobHeight)
        .field("bobSeconds", &StopMarker::bobSeconds)
        .field("turnDegreesPerSecond", &StopMarker::turnDegreesPerSecond);
}
