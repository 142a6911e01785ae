#pragma once
// World conventions: 1 unit = 1 m, y is up, +z is forward and +x is right. Euler angles are degrees
// applied as z, then x, then y (roll, pitch, heading), so heading 0 looks along +z and heading 90
// along +x, and a positive pitch tips the nose down.
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace br {

constexpr float kPi = 3.14159265358979323846f;

glm::quat eulerToQuat(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 quatToEuler(const glm::quat& q);
// Wraps an angle to [0, 360).
float wrapAngle360(float degrees);
// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// Moves `current` toward `target` along the shorter arc by fraction t.
float lerpAngle(float current, float target, float t);
// The rotation whose forward (+z) axis points along `forward` with its up axis toward `up`;
// `forward` need not be of unit length but must not be zero.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});
// `current` moved toward `target` by a lag of time constant `tau` seconds over a frame of `dt`: the
// same share of the way however the frames are cut.
inline float approach(float current, float target, float dt, float tau) {
    return current + (target - current) * (1.0f - std::exp(-dt / tau));
}

// a + b held to the 32-bit range of stored integers: a balance or a count at the limit stays
// there instead of wrapping round to a large negative number.
constexpr int saturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(const glm::vec2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace br
