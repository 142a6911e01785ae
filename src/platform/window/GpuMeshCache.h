#pragma once
// Meshes on the GPU, built once per distinct recipe (keyed by the recipe's JSON text) and shared
// by every renderer that names the same recipe.
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/window/GlApi.h"

namespace br {

class MeshRenderer;
struct MeshData;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    // 16-bit when the mesh has few enough vertices.
    GLenum indexType = GL_UNSIGNED_INT;
    glm::vec3 centre{0.0f};  // bounding sphere in mesh space
    float radius = 0.0f;
    glm::vec3 lo{0.0f}, hi{0.0f};  // bounding box in mesh space
    // A street lamp's head (mesh space) and height: where its light falls at night.
    bool lamp = false;
    glm::vec3 lampHead{0.0f};
    // The same thing with less detail, for a distance (null when there is none).
    const GpuMesh* far = nullptr;
};

class GpuMeshCache {
public:
    GpuMeshCache();
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The mesh of a renderer; the recipe is read again only when the renderer's meshVersion
    // changes (or the renderer is new).
    const GpuMesh* meshFor(const MeshRenderer& renderer);
    const GpuMesh* meshFor(const nlohmann::json& recipe);
    size_t size() const { return meshes_.size(); }
    // Sets the instance attribute pointers of a mesh's VAO to `offset` in the bound instance buffer.
    static void bindInstances(GLintptr offset);

private:
    std::unique_ptr<GpuMesh> upload(const MeshData& data);
    std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
    // Tells this cache's notes on renderers from those of a cache made before it.
    unsigned id_;
};

// Bytes of one instance record: model matrix, normal matrix (3 padded columns), colour, params.
constexpr GLsizei kInstanceStride = sizeof(float) * (16 + 12 + 4 + 4);

}  // namespace br
