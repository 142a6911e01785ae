/*
 * Turns mesh recipes into vertex arrays on the GPU and keeps them until the cache is destroyed. A
 * renderer's lookup first tries the note stored on it, then the map keyed by recipe text, and only
 * then builds and uploads the mesh. Each vertex array records the vertex layout at upload, while
 * its instance attributes get their addresses from bindInstances before a draw. Creating,
 * uploading and destroying all need the GL context to be current.
 */
#include "platform/window/GpuMeshCache.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/packing.hpp>

#include "platform/content/mesh/MeshData.h"
#include "platform/content/mesh/MeshFactory.h"
#include "platform/core/Ref.h"
#include "platform/render/Render.h"
#include "platform/window/Shaders.h"

namespace br {

namespace {

// What the driver keeps of a vertex: the normal in 10 bits a component and the colour (rgb in
// sRGB and the paint mode, up to 2) in half floats hold what the shader uses, at two thirds of
// the size of the float vertex the meshes are built with.
struct PackedVertex {
    glm::vec3 position;
    uint32_t normal;
    glm::vec2 uv;
    glm::uint64 colour;
};
// 12 + 4 + 8 + 8 bytes with no padding.
static_assert(sizeof(PackedVertex) == 32);

PackedVertex pack(const MeshVertex& v) {
    const float len = glm::length(v.normal);
    // Packing clamps each component to -1..1, so a longer normal would change direction: (3, 4, 0)
    // would become (1, 1, 0) instead of (0.6, 0.8, 0). A zero normal is left alone to avoid
    // dividing by zero.
    const glm::vec3 n = len > 0.0f ? v.normal / len : v.normal;
    return {v.position, glm::packSnorm3x10_1x2(glm::vec4(n, 0.0f)), v.uv, glm::packHalf4x16(v.colour)};
}

// Ids start at 1 and differ between caches, which an address would not guarantee: a new cache can
// land where an old one was.
std::atomic<unsigned> lastCacheId{0};

}  // namespace

GpuMeshCache::GpuMeshCache() : id_(++lastCacheId) {}

GpuMeshCache::~GpuMeshCache() {
    // A far mesh is an entry of its own here, so following the far pointers as well would delete
    // it twice.
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ebo);
    }
}

void GpuMeshCache::bindInstances(GLintptr offset) {
    using namespace shaders;
    // The pointers go into the bound vertex array and refer to the buffer bound to
    // GL_ARRAY_BUFFER, so both must be bound first. With 144 bytes a record, an offset of 288
    // makes the draw start at the third one.
    for (unsigned i = 0; i < 4; ++i)
        glVertexAttribPointer(
            kModel0 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
            reinterpret_cast<const void*>(offset + static_cast<GLintptr>(sizeof(float) * 4 * i)));
    for (unsigned i = 0; i < 3; ++i)
        glVertexAttribPointer(
            kNormal0 + i, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
            reinterpret_cast<const void*>(offset + static_cast<GLintptr>(sizeof(float) * (16 + 4 * i))));
    // Floats 0 to 15 are the model matrix and 16 to 27 the normal columns, four apart with three
    // read, so the colour starts at 28 and the params at 32.
    glVertexAttribPointer(kMaterialColour, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<const void*>(offset + static_cast<GLintptr>(sizeof(float) * 28)));
    glVertexAttribPointer(kParams, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<const void*>(offset + static_cast<GLintptr>(sizeof(float) * 32)));
}

std::unique_ptr<GpuMesh> GpuMeshCache::upload(const MeshData& data) {
    using namespace shaders;
    auto m = std::make_unique<GpuMesh>();
    const glm::vec3 lo = data.boundsMin(), hi = data.boundsMax();
    m->centre = (lo + hi) * 0.5f;
    m->lo = lo;
    m->hi = hi;
    // Measured from the vertices, since half the box's diagonal can be too large: a sphere of
    // radius 1 would get about 1.73.
    for (const auto& v : data.vertices) m->radius = std::max(m->radius, glm::length(v.position - m->centre));
    m->indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &m->vao);
    glBindVertexArray(m->vao);
    glGenBuffers(1, &m->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    {
        std::vector<PackedVertex> packed;
        packed.reserve(data.vertices.size());
        for (const auto& v : data.vertices) packed.push_back(pack(v));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                     packed.data(), GL_STATIC_DRAW);
    }
    const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(kVertexColour);
    glVertexAttribPointer(kVertexColour, 4, GL_HALF_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, colour)));
    // Relies on the instance locations being consecutive from kModel0 to kParams. The divisor of 1
    // advances them once per instance instead of once per vertex.
    for (unsigned i = kModel0; i <= kParams; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glGenBuffers(1, &m->ebo);
    // The vertex array remembers this binding, so it must still be bound here and is released only
    // after the indices are in.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ebo);
    // With 65535 vertices the highest index is 65534, which still fits 16 bits.
    if (data.vertices.size() <= 0xFFFF) {
        const std::vector<uint16_t> small(data.indices.begin(), data.indices.end());
        m->indexType = GL_UNSIGNED_SHORT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * sizeof(uint16_t)),
                     small.data(), GL_STATIC_DRAW);
    } else {
        m->indexType = GL_UNSIGNED_INT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    return m;
}

const GpuMesh* GpuMeshCache::meshFor(const nlohmann::json& recipe) {
    // The JSON object keeps its keys sorted, so the order in which a recipe was written does not
    // matter.
    const std::string key = recipe.dump();
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second.get();
    std::string error;
    const MeshData data = buildMesh(recipe, error);
    // A failed recipe is logged but still uploaded and stored with whatever buildMesh returned, so
    // it is neither rebuilt nor logged again on the next lookup.
    if (!error.empty()) {
        std::string line = "mesh ";
        line.append(key, 0, 80);
        if (key.size() > 80) line += "...";
        line += ": ";
        line += error;
        log(line);
    }
    auto& slot = meshes_[key];
    slot = upload(data);
    // The mesh lives on the heap, so this pointer outlasts the insertion the nested call below may
    // make.
    GpuMesh* made = slot.get();
    const std::string shape = recipe.is_object() ? recipe.value("shape", "") : "";
    if (shape == "streetLight" && made->indexCount > 0) {
        // The lamp's head hangs from its arm at the top of the pole (see the mesh's recipe).
        made->lamp = true;
        // A pole whose top is at 6 gets its head at height 5.8.
        made->lampHead = {0.0f, made->hi.y - 0.2f, 1.25f};
    }
    // Houses and lamps come in a far version with less detail.
    if ((shape == "house" || shape == "streetLight") && !recipe.contains("detail")) {
        nlohmann::json low = recipe;
        low["detail"] = "low";
        // The nested call stops there, because the low recipe contains "detail" and so gets no far
        // version itself.
        made->far = meshFor(low);
    }
    return made;
}

const GpuMesh* GpuMeshCache::meshFor(const MeshRenderer& r) {
    // The note lives on the renderer: a frame reads it without a lookup, and it goes with it.
    MeshRenderer::GpuNote& note = r.gpuNote;
    // Whoever changes a renderer's recipe must change meshVersion too, or the old mesh keeps being
    // returned.
    if (note.cache == id_ && note.version == r.meshVersion) return static_cast<const GpuMesh*>(note.mesh);
    const GpuMesh* m = meshFor(r.mesh);
    note.cache = id_;
    note.version = r.meshVersion;
    note.mesh = m;
    return m;
}

}  // namespace br
