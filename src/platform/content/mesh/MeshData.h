#pragma once
// Triangle meshes built on the CPU from primitives. Faces are flat shaded (one normal per face:
// the low-poly look) and wound counter-clockwise around their outward normal. Each vertex has a
// colour and a paint mode in colour.w: 0 a fixed colour, 1 tinted by the material's colour
// (the mesh's main colour), 2 a fixed colour that glows (lamps, lit windows).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace br {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 colour;  // rgb in sRGB, w = paint mode
};

namespace paint {
constexpr float kFixed = 0.0f, kTinted = 1.0f, kGlow = 2.0f;
}

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // Colour and paint mode of the faces added next.
    glm::vec4 colour{1.0f, 1.0f, 1.0f, paint::kTinted};

    void setTinted() { colour = {1, 1, 1, paint::kTinted}; }
    void setFixed(glm::vec4 c) { colour = {c.r, c.g, c.b, paint::kFixed}; }
    void setGlow(glm::vec4 c) { colour = {c.r, c.g, c.b, paint::kGlow}; }

    // A flat triangle or quad; the winding is chosen so that the normal points along `outward`.
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec2 ua = {0, 0},
             glm::vec2 ub = {1, 0}, glm::vec2 uc = {1, 1});
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward, glm::vec2 ua = {0, 0},
              glm::vec2 ub = {1, 0}, glm::vec2 uc = {1, 1}, glm::vec2 ud = {0, 1});
    // Appends another mesh moved by `transform` (its colours kept).
    void append(const MeshData& other, const glm::mat4& transform);
    // Appends another mesh with its colours replaced by the current colour.
    void appendPainted(const MeshData& other, const glm::mat4& transform);

    size_t triangleCount() const { return indices.size() / 3; }
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
};

}  // namespace br
