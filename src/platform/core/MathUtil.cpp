#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace br {

namespace {
// glm::angleAxis, without the sine and cosine for an angle of +0 (most rolls, many headings): they
// would give exactly 1 and +0, so the quaternion is the same to the bit.
glm::quat turn(float radians, const glm::vec3& axis) {
    if (radians == 0.0f && !std::signbit(radians)) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(radians, axis);
}
}  // namespace

glm::quat eulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = turn(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = turn(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = turn(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 quatToEuler(const glm::quat& qIn) {
    // Inverse of eulerToQuat: rotation matrix R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row]. Element R(row, col) = m[col][row].
    const float r12 = m[2][1];  // R(1,2) = -sin(x)
    float x, y, z;
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    x = std::asin(sx);
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: fold roll into heading.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapAngle360(glm::degrees(x)), wrapAngle360(glm::degrees(y)), wrapAngle360(glm::degrees(z))};
}

float wrapAngle360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Tiny negative results of the conversions read as 0 rather than 359.99999.
    if (r > 359.9999f) r = 0;
    return r;
}

float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float lerpAngle(float current, float target, float t) {
    return current + deltaAngle(current, target) * t;
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // Columns are the right, up and forward axes in world space.
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace br
