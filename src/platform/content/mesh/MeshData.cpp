/*
 * Builds up a triangle mesh face by face and merges other meshes into it under a transform. Each
 * new face gets vertices of its own, so neighbouring faces never share a normal, and takes the
 * current colour at the moment it is added. Index offsets come from the vertex count read before
 * the push, so faces and merged meshes can be mixed in any order.
 */
#include "platform/content/mesh/MeshData.h"

#include <limits>

namespace br {

void MeshData::tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec2 ua, glm::vec2 ub,
                   glm::vec2 uc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-12f) return;  // degenerate
    n /= len;
    // Swapping b and c reverses the winding. Their uvs move with them, so each corner keeps its
    // own texture coordinate.
    if (glm::dot(n, outward) < 0) {
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({a, n, ua, colour});
    vertices.push_back({b, n, ub, colour});
    vertices.push_back({c, n, uc, colour});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshData::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward, glm::vec2 ua,
                    glm::vec2 ub, glm::vec2 uc, glm::vec2 ud) {
    // Crossing the diagonals uses all four corners, so the normal survives when two neighbouring
    // corners coincide.
    glm::vec3 n = glm::cross(c - a, d - b);
    const float len = glm::length(n);
    if (len < 1e-12f) return;
    n /= len;
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({a, n, ua, colour});
    vertices.push_back({b, n, ub, colour});
    vertices.push_back({c, n, uc, colour});
    vertices.push_back({d, n, ud, colour});
    if (glm::dot(n, outward) >= 0) {
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        for (uint32_t i = 0; i < 4; ++i) vertices[base + i].normal = -n;
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

void MeshData::append(const MeshData& other, const glm::mat4& m) {
    const auto base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale. It
    // needs a transform that can be inverted.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (const MeshVertex& v : other.vertices)
        vertices.push_back(
            {glm::vec3(m * glm::vec4(v.position, 1.0f)), glm::normalize(nm * v.normal), v.uv, v.colour});
    for (size_t i = 0; i < other.indices.size(); i += 3) {
        // A mirroring transform turns the winding inside out; swap to keep it counter-clockwise.
        const uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        if (mirrored)
            indices.insert(indices.end(), {base + a, base + c, base + b});
        else
            indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

void MeshData::appendPainted(const MeshData& other, const glm::mat4& m) {
    // Taken before append(), so only the new vertices are repainted.
    const size_t first = vertices.size();
    append(other, m);
    for (size_t i = first; i < vertices.size(); ++i) vertices[i].colour = colour;
}

glm::vec3 MeshData::boundsMin() const {
    glm::vec3 lo(std::numeric_limits<float>::max());
    for (auto& v : vertices) lo = glm::min(lo, v.position);
    // An empty mesh reports the origin rather than the float limit.
    return vertices.empty() ? glm::vec3(0) : lo;
}

glm::vec3 MeshData::boundsMax() const {
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (auto& v : vertices) hi = glm::max(hi, v.position);
    return vertices.empty() ? glm::vec3(0) : hi;
}

}  // namespace br
