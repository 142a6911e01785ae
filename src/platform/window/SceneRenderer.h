#pragma once
// The 3D pass: sky, sun shadow map, and every active mesh renderer, drawn instanced (one draw call
// per mesh, texture and winding) into a multisampled target that is resolved to the window.
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/GlApi.h"
#include "platform/window/GlShader.h"
#include "platform/window/GpuMeshCache.h"
#include "platform/window/RenderStats.h"
#include "platform/window/SceneLighting.h"

namespace br {

class Engine;
class GpuTextureCache;

class SceneRenderer {
public:
    // `samples`: multisampling of the scene (0 draws straight into the window).
    SceneRenderer(GpuTextureCache& textures, int samples);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool ready(std::string& error) const;
    // Draws the engine's scene into the bound window framebuffer of `width` x `height` pixels.
    void render(const Engine& engine, int width, int height, RenderStats& stats);
    int samples() const { return samples_; }

private:
    struct Instance {
        float model[16];
        float normal[12];
        float colour[4];
        float params[4];
    };
    struct Group {
        const GpuMesh* mesh;
        GLuint texture;
        bool mirrored;
        std::vector<Instance> instances;
        GLintptr offset = 0;  // of the first instance in the instance buffer
    };
    using GroupKey = std::tuple<const GpuMesh*, GLuint, bool>;

    void collect(const Engine& engine, const glm::mat4& viewProj, const SceneLighting& light,
                 const glm::vec3& shadowCentre, float shadowRadius, RenderStats& stats);
    void ensureTarget(int width, int height);
    void ensureShadowMap();
    void uploadInstances();
    void drawGroups(std::vector<Group>& groups, bool shadowPass, RenderStats& stats);

    GpuTextureCache& textures_;
    GpuMeshCache meshes_;
    GlShader scene_, shadow_, sky_;
    std::string error_;
    int samples_ = 4;
    GLuint fbo_ = 0, colourRb_ = 0, depthRb_ = 0;
    int targetW_ = 0, targetH_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 1024;
    GLuint instanceVbo_ = 0;
    GLsizeiptr instanceCapacity_ = 0;
    GLuint emptyVao_ = 0;
    std::map<GroupKey, size_t> opaqueIndex_, transparentIndex_, shadowIndex_;
    std::vector<Group> opaque_, transparent_, casters_;
};

}  // namespace br
