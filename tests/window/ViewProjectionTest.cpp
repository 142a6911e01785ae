// The camera's picture is the world as the game sees it: +x on the right, y up, +z ahead, and
// outward faces wound the way the renderer culls.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/mesh/MeshPrimitives.h"
#include "platform/core/MathUtil.h"
#include "platform/window/CameraMath.h"

namespace br {
namespace {

glm::vec3 ndc(const glm::mat4& vp, glm::vec3 p) {
    const glm::vec4 c = vp * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

TEST(ViewProjection, CameraBehindLooksAheadWithoutMirroring) {
    struct Case {
        const char* name;
        glm::vec3 eye;
        glm::vec3 euler;             // degrees, as scene files give them
        glm::vec3 right, up, ahead;  // world directions that must appear right, up and in front
    };
    const Case cases[] = {
        {"looking along +z", {0, 0, -10}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"heading 90 looks along +x", {-10, 0, 0}, {0, 90, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"heading 180 looks along -z", {0, 0, 10}, {0, 180, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"pitched down at the road",
         {0, 10, -10},
         {45, 0, 0},
         {1, 0, 0},
         {0, 0.7071f, 0.7071f},
         {0, -0.7071f, 0.7071f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::quat q = eulerToQuat(c.euler);
        const glm::mat4 vp = perspective(60, 1.6f, 0.3f, 1000) * viewMatrix(c.eye, q);
        const glm::vec3 centre = c.eye + c.ahead * 10.0f;
        const glm::vec3 mid = ndc(vp, centre);
        EXPECT_NEAR(mid.x, 0, 1e-4);
        EXPECT_NEAR(mid.y, 0, 1e-4);
        EXPECT_GT(mid.z, -1);
        EXPECT_LT(mid.z, 1);
        EXPECT_GT(ndc(vp, centre + c.right).x, 0.05f);
        EXPECT_GT(ndc(vp, centre + c.up).y, 0.05f);
        // Behind the camera is clipped.
        EXPECT_LT((vp * glm::vec4(c.eye - c.ahead * 5.0f, 1)).w, 0);
    }
}

TEST(ViewProjection, OutwardFacesAppearClockwiseOnScreen) {
    // The renderer culls with glFrontFace(GL_CW): every face of a box that looks at the camera must
    // come out clockwise in normalised device coordinates (where y is up).
    const glm::mat4 vp =
        perspective(60, 1.6f, 0.3f, 1000) * viewMatrix({3, 4, -10}, eulerToQuat({15, -10, 0}));
    const MeshData box = mesh::box({2, 2, 2});
    int facing = 0;
    for (size_t i = 0; i < box.indices.size(); i += 3) {
        const MeshVertex& a = box.vertices[box.indices[i]];
        const MeshVertex& b = box.vertices[box.indices[i + 1]];
        const MeshVertex& c = box.vertices[box.indices[i + 2]];
        const bool towardCamera = glm::dot(a.normal, glm::vec3(3, 4, -10) - a.position) > 0;
        const glm::vec3 pa = ndc(vp, a.position), pb = ndc(vp, b.position), pc = ndc(vp, c.position);
        const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
        if (towardCamera) {
            ++facing;
            EXPECT_LT(area, 0) << "a face toward the camera would be culled";
        } else {
            EXPECT_GT(area, 0);
        }
    }
    EXPECT_EQ(facing, 6);  // three faces of the box, two triangles each
}

TEST(ViewProjection, ShadowMatrixCoversItsSphereAndSnapsToTexels) {
    const glm::vec3 sun = glm::normalize(glm::vec3(0.5f, -0.8f, 0.3f));
    const glm::mat4 m = shadowMatrix(sun, {10, 0, 20}, 30, 2048);
    for (glm::vec3 p :
         {glm::vec3(10, 0, 20), glm::vec3(35, 0, 20), glm::vec3(10, 25, 20), glm::vec3(-12, 2, 10)}) {
        const glm::vec3 c = ndc(m, p);
        EXPECT_LE(std::abs(c.x), 1.0f);
        EXPECT_LE(std::abs(c.y), 1.0f);
        EXPECT_GT(c.z, -1.0f);
        EXPECT_LT(c.z, 1.0f);
    }
    // Moving the centre by a fraction of a texel leaves the grid where it was.
    const glm::mat4 a = shadowMatrix(sun, {10, 0, 20}, 30, 2048),
                    b = shadowMatrix(sun, {10.001f, 0, 20}, 30, 2048);
    const float texel = 2.0f / 2048.0f;
    const float shift = ndc(b, {0, 0, 0}).x - ndc(a, {0, 0, 0}).x;
    EXPECT_NEAR(std::fmod(std::abs(shift) + texel * 0.5f, texel), texel * 0.5f, 1e-5f);
}

TEST(ViewProjection, FrustumRejectsOnlySpheresOutside) {
    const glm::mat4 vp = perspective(60, 1.0f, 0.3f, 100) * viewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
    const Frustum f = frustumOf(vp);
    EXPECT_TRUE(f.sphereVisible({0, 0, 10}, 1));
    EXPECT_FALSE(f.sphereVisible({0, 0, -10}, 1));  // behind
    EXPECT_FALSE(f.sphereVisible({0, 0, 150}, 1));  // past the far plane
    EXPECT_FALSE(f.sphereVisible({40, 0, 10}, 1));  // far to the right
    EXPECT_TRUE(f.sphereVisible({40, 0, 10}, 40));  // big enough to reach in
}

// Normals turned by the model's normal matrix stay at right angles to its turned surfaces, for the
// usual rotation and scale and for the sheared frames a rotated child of a stretched parent has.
TEST(ViewProjection, NormalMatrixKeepsNormalsAtRightAnglesToSurfaces) {
    const glm::mat3 turn = glm::mat3_cast(eulerToQuat({20, 35, -10}));
    const glm::mat3 stretch = glm::mat3(glm::scale(glm::mat4(1.0f), {3.0f, 0.5f, 1.5f}));
    const struct {
        const char* name;
        glm::mat3 m;
    } cases[] = {
        {"identity", glm::mat3(1.0f)},
        {"turned and stretched", turn * stretch},
        {"mirrored", turn * glm::mat3(glm::scale(glm::mat4(1.0f), {-2.0f, 1.0f, 1.0f}))},
        {"sheared: a turned child of a stretched parent", stretch * turn},
        {"tiny scale", turn * 1e-3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::mat3 nm = normalMatrix(c.m);
        const glm::mat3 expected = glm::transpose(glm::inverse(c.m));
        // A surface spanned by two directions: its turned normal is at right angles to both turned.
        for (const auto& [u, v] : {std::pair{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
                                   {glm::vec3(0.3f, 0.9f, 0.1f), glm::vec3(-0.5f, 0.2f, 0.8f)}}) {
            const glm::vec3 n = glm::normalize(nm * glm::cross(u, v));
            EXPECT_NEAR(glm::dot(n, glm::normalize(c.m * u)), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(n, glm::normalize(c.m * v)), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(n, glm::normalize(expected * glm::cross(u, v))), 1.0f, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace br
