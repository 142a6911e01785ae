/*
 * Turns a bus position and rotation into a camera pose for the chosen view, and blends one pose
 * into another. The functions keep no state of their own: the caller holds the orbit, changes it
 * by dragging, turning or zooming, and passes it in with each request. Every view is aimed
 * relative to one raised pivot.
 */
#include "controls/ReplayCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"

namespace replaycam {

namespace {
// What the cameras watch: the middle of the bus body rather than the road under it.
constexpr float kPivotHeight = 1.6f;

Pose looking(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = {0, 1, 0}) {
    Pose p;
    p.eye = eye;
    const glm::vec3 dir = target - eye;
    // With eye and target at the same point there is no direction to look in, so the rotation
    // stays identity.
    p.rotation = glm::length(dir) > 1e-5f ? br::lookRotation(dir, up) : glm::quat(1, 0, 0, 0);
    return p;
}
}  // namespace

const char* viewName(View v) {
    switch (v) {
        case View::Behind:
            return "Behind";
        case View::Top:
            return "Top";
        case View::Side:
            return "Side";
        case View::Orbit:
            return "Orbit";
    }
    return "Behind";
}

View nextView(View v) {
    // Relies on the enum running from 0 without gaps and on kViewCount matching it: Orbit is 3,
    // and (3 + 1) % 4 is Behind again.
    return static_cast<View>((static_cast<int>(v) + 1) % kViewCount);
}

void Orbit::drag(glm::vec2 pixels, float screenHeight) {
    // On a 1080-pixel-high screen a drag of 540 pixels turns 90 degrees; the floor of 1 avoids
    // dividing by zero.
    const float perPixel = 180.0f / std::max(screenHeight, 1.0f);
    turn(pixels.x * perPixel, -pixels.y * perPixel);
}

void Orbit::turn(float heading, float pitch) {
    // Heading wraps round freely, while pitch stops at its bounds, short of vertical, where the
    // default up vector would be parallel to the view.
    headingDegrees = br::wrapAngle360(headingDegrees + heading);
    pitchDegrees = std::clamp(pitchDegrees + pitch, kMinPitch, kMaxPitch);
}

void Orbit::zoom(float factor) {
    // Written as a negation so that NaN is rejected along with zero and negative factors.
    if (!(factor > 0)) return;
    distance = std::clamp(distance * factor, kMinDistance, kMaxDistance);
}

glm::vec3 pivot(const glm::vec3& busPosition) {
    return busPosition + glm::vec3(0, kPivotHeight, 0);
}

Pose viewPose(View v, const glm::vec3& bus, const glm::quat& busRotation, const Orbit& orbit) {
    const glm::vec3 pivot = replaycam::pivot(bus);
    const glm::vec3 forward = busRotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = busRotation * glm::vec3(1, 0, 0);
    // The bus's heading on the ground: a bus on a slope tips its views no more than the road does.
    glm::vec3 flat{forward.x, 0, forward.z};
    // A bus pointing straight up or down has no ground heading, so +z stands in.
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
    switch (v) {
        case View::Behind:
            return looking(pivot - flat * 11.0f + glm::vec3(0, 3.4f, 0), pivot + flat * 6.0f);
        case View::Top:
            // Straight down would leave "up" undefined; the bus's heading is the top of the picture.
            return looking(pivot + glm::vec3(0, 30.0f, 0) - flat * 0.5f, pivot, flat);
        case View::Side:
            return looking(pivot + right * 10.0f + glm::vec3(0, 1.2f, 0), pivot);
        case View::Orbit: {
            const float h = glm::radians(orbit.headingDegrees), p = glm::radians(orbit.pitchDegrees);
            // Unit vector from the pivot to the camera: heading 0 puts it on the -z side, heading
            // 90 on the -x side, and pitch lifts it.
            const glm::vec3 back{-std::sin(h) * std::cos(p), std::sin(p), -std::cos(h) * std::cos(p)};
            return looking(pivot + back * orbit.distance, pivot);
        }
    }
    return looking(pivot - flat * 11.0f, pivot);
}

Pose ease(const Pose& from, const Pose& to, float rate, float seconds) {
    // The share is linear in time: rate 5 over 0.02 s moves a tenth of the remaining way, and the
    // clamp prevents overshooting.
    const float t = std::clamp(rate * seconds, 0.0f, 1.0f);
    if (t >= 1.0f) return to;
    Pose p;
    p.eye = from.eye + (to.eye - from.eye) * t;
    p.rotation = glm::slerp(from.rotation, to.rotation, t);
    return p;
}

}  // namespace replaycam
