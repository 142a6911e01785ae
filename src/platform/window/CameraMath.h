#pragma once
// View and projection matrices for the world's conventions (+z forward, +x right, y up) on
// OpenGL's clip space. The view keeps the picture unmirrored: a camera looking along +z sees +x on
// the right of the screen. Because the world is left-handed and OpenGL's view space right-handed,
// the view flips handedness, so faces wound counter-clockwise around their outward normal appear
// clockwise on screen (glFrontFace(GL_CW)).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace br {

glm::mat4 viewMatrix(const glm::vec3& eye, const glm::quat& rotation);
glm::mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

// An orthographic light matrix covering a sphere around `centre` of `radius`, looking along
// `lightDirection`, with its centre snapped to whole shadow-map texels so shadows do not crawl.
glm::mat4 shadowMatrix(const glm::vec3& lightDirection, const glm::vec3& centre, float radius, int mapSize);

// Six planes (ax + by + cz + d >= 0 inside) of a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    bool sphereVisible(const glm::vec3& c, float r) const;
};
Frustum frustumOf(const glm::mat4& viewProjection);

// What turns normals by `m` (a model matrix's 3 x 3 part): its inverse transpose.
glm::mat3 normalMatrix(const glm::mat3& m);

}  // namespace br
