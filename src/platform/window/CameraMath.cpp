#include "platform/window/CameraMath.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace br {

glm::mat4 viewMatrix(const glm::vec3& eye, const glm::quat& q) {
    const glm::vec3 r = q * glm::vec3(1, 0, 0), u = q * glm::vec3(0, 1, 0), f = q * glm::vec3(0, 0, 1);
    // Rows: right, up, backward (OpenGL's camera looks down its -z).
    glm::mat4 v(1.0f);
    v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z;
    v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z;
    v[0][2] = -f.x, v[1][2] = -f.y, v[2][2] = -f.z;
    v[3][0] = -glm::dot(r, eye);
    v[3][1] = -glm::dot(u, eye);
    v[3][2] = glm::dot(f, eye);
    return v;
}

glm::mat4 perspective(float fovY, float aspect, float n, float f) {
    return glm::perspective(glm::radians(glm::clamp(fovY, 1.0f, 179.0f)), std::max(aspect, 1e-3f),
                            std::max(n, 1e-3f), std::max(f, n + 1e-2f));
}

glm::mat4 shadowMatrix(const glm::vec3& dir, const glm::vec3& centre, float radius, int mapSize) {
    const glm::vec3 d = glm::normalize(dir);
    const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Tall objects outside the sphere still cast into it: reach far back toward the sun.
    const float back = radius + 150.0f;
    glm::mat4 view = glm::lookAt(centre - d * back, centre, up);
    const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius + 50.0f);
    // Keep the world's origin on a texel corner: as the centre moves, the world then slides across
    // the map in whole texels and shadow edges stay put.
    glm::vec4 o = proj * view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const float texels = static_cast<float>(mapSize) * 0.5f;
    const glm::vec2 snapped = glm::round(glm::vec2(o) * texels) / texels;
    glm::mat4 fix(1.0f);
    fix[3][0] = snapped.x - o.x;
    fix[3][1] = snapped.y - o.y;
    return fix * proj * view;
}

Frustum frustumOf(const glm::mat4& m) {
    Frustum f;
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
    return f;
}

glm::mat3 normalMatrix(const glm::mat3& m) {
    // Axes at right angles (rotation and scale, no shear: nearly every object) make the inverse
    // transpose each axis over its squared length; right angles here to a cosine of 1e-5, where a
    // rotation's rounding is near 1e-7.
    const glm::vec3 sq{glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])};
    auto square = [&](int i, int j) {
        const float d = glm::dot(m[i], m[j]);
        return d * d <= 1e-10f * sq[i] * sq[j];
    };
    if (sq.x > 1e-20f && sq.y > 1e-20f && sq.z > 1e-20f && square(0, 1) && square(0, 2) && square(1, 2))
        return glm::mat3(m[0] / sq.x, m[1] / sq.y, m[2] / sq.z);
    return glm::transpose(glm::inverse(m));
}

bool Frustum::sphereVisible(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

}  // namespace br
