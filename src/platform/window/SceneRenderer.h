#pragma once
// The 3D pass: sun shadow map, night light map, every active mesh renderer drawn instanced (one
// draw call per mesh, texture and winding) nearest first, then the sky behind them; into the
// window, or into a multisampled target resolved to the window when multisampling is asked for,
// or into a smaller target stretched over the window at a render scale below 1.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlShader.h"
#include "platform/window/GpuMeshCache.h"
#include "platform/window/RenderStats.h"
#include "platform/window/SceneLighting.h"
#include "platform/window/SceneMeshes.h"

namespace br {

class Engine;
class GameObject;
class GpuTextureCache;

class SceneRenderer {
public:
    // `samples`: multisampling of the scene (0 draws straight into the window); `softShadows`:
    // four shadow map lookups per pixel instead of one.
    SceneRenderer(GpuTextureCache& textures, int samples, bool softShadows = false);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds the shaders every scene needs (render() does when they are not built yet); false with
    // the driver's error when one does not build.
    bool ready(std::string& error);
    // Draws the engine's scene into the bound window framebuffer of `width` x `height` pixels.
    void render(const Engine& engine, int width, int height, RenderStats& stats);
    // Draws the meshes of a scene still to come, in its light, where nothing shows (each shrunk to a
    // point) into the window framebuffer: its first frame then finds them on the GPU and the driver's
    // shaders for them compiled. Whatever is in the window framebuffer is lost.
    void rehearse(const std::vector<NamedMesh>& meshes, const nlohmann::json& environment, int width,
                  int height);
    size_t meshesOnGpu() const { return meshes_.size(); }
    int samples() const { return samples_; }
    // The scene drawn at this share of the window's width and height (0.25 .. 1), then stretched
    // over the window; what is drawn after it (the HUD, the menus) stays at full resolution.
    void setRenderScale(float scale);
    float renderScale() const { return scale_; }
    // Builds every variant of the scene shader now (they are otherwise built on first use); false
    // with the first driver error.
    bool buildAllVariants(std::string& error);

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
        float nearest = 0;    // distance from the eye of the nearest instance
    };
    // One light on the ground: a lamp's round pool or a headlight's cone.
    struct GroundLight {
        glm::vec2 at, dir;  // world x, z; the cone's direction
        float reach;        // pool radius or cone length, metres
        bool cone;
    };
    enum Variant : unsigned {
        kAlphaCut = 1,
        kShadows = 2,
        kSoftShadows = 4,
        kLights = 8,
        kFogLinear = 16,
        kVariants = 32
    };
    using GroupKey = std::tuple<const GpuMesh*, GLuint, bool>;
    struct GroupKeyHash {
        size_t operator()(const GroupKey& k) const {
            const size_t h = std::hash<const GpuMesh*>{}(std::get<0>(k));
            return h ^ ((static_cast<size_t>(std::get<1>(k)) << 1 | (std::get<2>(k) ? 1 : 0)) *
                        0x9E3779B97F4A7C15ull);
        }
    };
    // Which group of a list holds a key (the list keeps the order groups were met in).
    using GroupIndex = std::unordered_map<GroupKey, size_t, GroupKeyHash>;

    void collect(const Engine& engine, const glm::mat4& viewProj, const glm::vec3& eye, float pixelsPerRadian,
                 const SceneLighting& light, const glm::vec3& shadowCentre, float shadowRadius,
                 RenderStats& stats);
    void addHeadlights(const Engine& engine);
    void drawLightMap(const glm::vec2& centre, RenderStats& stats);
    GlShader* sceneProgram(unsigned variant);
    unsigned firstVariant() const { return kShadows | (softShadows_ ? kSoftShadows : 0u); }
    void ensureTarget(int width, int height);
    void ensureScaledTarget(int width, int height);
    void ensureShadowMap();
    void releaseShadowMap();
    void uploadInstances();
    // The passes over what collect() (or rehearse()) gathered.
    void drawCollected(const SceneLighting& light, const glm::mat4& viewProj, const glm::vec3& eye,
                       const glm::vec3& forward, bool withCamera, int width, int height, RenderStats& stats);
    // `variant`: the scene shader's features for the main pass (textured groups add the cut-out);
    // ~0u draws the shadow pass.
    void drawGroups(std::vector<Group>& groups, unsigned variant, RenderStats& stats);
    void setSceneUniforms(GlShader& program);

    GpuTextureCache& textures_;
    GpuMeshCache meshes_;
    std::array<std::unique_ptr<GlShader>, kVariants> scene_;
    std::array<bool, kVariants> failed_{};
    GlShader shadow_, sky_, light_;
    bool buildShaders();
    std::string error_;
    bool built_ = false;
    int samples_ = 0;
    bool softShadows_ = false;
    GLuint fbo_ = 0, colourRb_ = 0, depthRb_ = 0;
    int targetW_ = 0, targetH_ = 0;
    float scale_ = 1.0f;
    GLuint scaledFbo_ = 0, scaledColourRb_ = 0, scaledDepthRb_ = 0;
    int scaledW_ = 0, scaledH_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 1024;
    GLuint instanceVbo_ = 0;
    GLsizeiptr instanceCapacity_ = 0;
    GLuint emptyVao_ = 0;
    // The light map: lamps and headlights seen from above, around the camera.
    GLuint lightFbo_ = 0, lightTex_ = 0, lightVao_ = 0, lightVbo_ = 0;
    static constexpr int kLightMapSize = 512;
    static constexpr float kLightMapMetres = 256.0f;
    std::vector<GroundLight> groundLights_;
    // The bus whose headlights light the road, as found at a structure version of an engine.
    struct {
        const Engine* engine = nullptr;
        uint64_t version = 0;
        Ref<GameObject> object;
        bool found = false;
    } player_;
    std::vector<float> lightVertices_;
    static constexpr float kFarDetail = 60.0f;  // metres beyond which meshes with a far version use it
    float fogCull_ = 1e30f;                     // beyond this distance everything is fog
    // What the scene shaders read this frame, set on each variant when it is first used in it.
    struct FrameUniforms {
        glm::mat4 viewProj{1.0f}, shadow{1.0f};
        glm::vec3 sunDir{0.0f}, sunColour{0.0f}, ambient{0.0f}, groundAmbient{0.0f}, fogColour{0.0f},
            eye{0.0f};
        glm::vec2 fog{0.0f};
        glm::vec4 lightRect{0.0f};
        unsigned frame = 0;
    } uniforms_;
    std::array<unsigned, kVariants> uniformsSetIn_{};
    GroupIndex opaqueIndex_, transparentIndex_, shadowIndex_;
    std::vector<Group> opaque_, transparent_, casters_;
};

}  // namespace br
