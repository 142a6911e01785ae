#pragma once
// What is drawn, as data: textures and materials (loaded by name), mesh renderers built from
// primitives, cameras and the scene's light and sky. The window's renderer draws these; headless
// runs keep them as plain values.
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace br {

// A picture drawn by code. `width` and `height` are its size in pixels on the 1280 x 800 design
// page; `draw` says how the renderer paints it (a recipe of shapes and colours).
struct Texture {
    std::string name;
    int width = 0, height = 0;
    nlohmann::json draw;
};
using TextureHandle = std::shared_ptr<const Texture>;

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    TextureHandle mainTexture;
    bool unlit = false;     // signs, lit windows, sky props
    float emission = 0.0f;  // glow added at night
};

template <>
struct FieldCodec<TextureHandle> {
    static void read(const nlohmann::json& j, LoadContext& ctx, TextureHandle& v);
    static nlohmann::json write(const TextureHandle& v) {
        return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
    }
    static GameObject* referent(const TextureHandle&) { return nullptr; }
    static std::string typeName() { return "texture"; }
};

// A material field: the name of a shared material, or an inline {"color": ..., "texture": ...}.
template <>
struct FieldCodec<Material> {
    static void read(const nlohmann::json& j, LoadContext& ctx, Material& v);
    static nlohmann::json write(const Material& v) {
        return v.name.empty() ? nlohmann::json("(inline)") : nlohmann::json(v.name);
    }
    static GameObject* referent(const Material&) { return nullptr; }
    static std::string typeName() { return "material"; }
};

// A mesh described by a primitive: {"shape": "box", "size": [x, y, z]}, "roundedBox" (+"radius"),
// "cylinder" (radius, height, segments), "sphere" (radius), "capsule" (radius, height), "plane"
// (size [x, z]), "road" (points, width: an extruded strip), or "person"/"car"/... built by code.
class MeshRenderer : public Component {
public:
    nlohmann::json mesh;
    Material material;
    bool castShadows = true;
    // A cached build of the mesh for the renderer; rebuilt when `meshVersion` changes.
    int meshVersion = 0;
    // The window renderer's note of the mesh it built for this renderer, so that a frame finds it
    // without a lookup; a copied renderer starts without one.
    struct GpuNote {
        GpuNote() = default;
        GpuNote(const GpuNote&) {}
        GpuNote& operator=(const GpuNote&) { return *this; }
        unsigned cache = 0;  // which mesh cache made it (0: none)
        int version = 0;
        const void* mesh = nullptr;
    };
    mutable GpuNote gpuNote;
};

// Overrides keys of the scene's environment while its object is active.
class SceneEnvironment : public Component {
public:
    nlohmann::json environment = nlohmann::json::object();
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.55f, 0.75f, 0.95f, 1.0f};
    int depth = 0;
    // Added to the camera's position when its view is drawn, never part of its transform: a
    // shake lies over whatever moves the camera and leaves its course alone (m, world axes).
    glm::vec3 shakeOffset{0.0f};
    static Camera* main();  // the active camera tagged "MainCamera", else the first active camera
};

}  // namespace br
