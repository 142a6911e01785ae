/*
 * Reads textures and materials from JSON, picks the main camera and registers the component
 * fields. The material reader passes nested values on to the other codecs, the texture one
 * included. Both readers count on ctx.fail() not returning, as the lines after it use the value
 * just checked.
 */
#include "platform/render/Render.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace br {

void FieldCodec<TextureHandle>::read(const nlohmann::json& j, LoadContext& ctx, TextureHandle& v) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) ctx.fail("expected a texture name");
    v = engine().resources().texture(j.get<std::string>());
    if (!v) ctx.fail("no texture named \"" + j.get<std::string>() + "\"");
}

void FieldCodec<Material>::read(const nlohmann::json& j, LoadContext& ctx, Material& v) {
    if (j.is_string()) {
        auto m = engine().resources().material(j.get<std::string>());
        if (!m) ctx.fail("no material named \"" + j.get<std::string>() + "\"");
        // A copy, so changing this component's material leaves the shared one as it was.
        v = *m;
        return;
    }
    if (!j.is_object()) ctx.fail("expected a material name or {\"color\": ..., \"texture\": ...}");
    // Starting from defaults keeps values from an earlier read out of keys that are absent here.
    v = Material{};
    for (auto& [k, val] : j.items()) {
        LoadContext::Scope s(ctx, k);
        if (k == "color")
            FieldCodec<glm::vec4>::read(val, ctx, v.color);
        else if (k == "texture")
            FieldCodec<TextureHandle>::read(val, ctx, v.mainTexture);
        else if (k == "unlit")
            FieldCodec<bool>::read(val, ctx, v.unlit);
        else if (k == "emission")
            FieldCodec<float>::read(val, ctx, v.emission);
        else if (k == "name")
            FieldCodec<std::string>::read(val, ctx, v.name);
        else
            ctx.fail("unknown material field \"" + k + "\"");
    }
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : engine().activeComponents<Camera>()) {
        if (!c->enabled) continue;
        if (c->gameObject().tag == "MainCamera") return c;
        // Remembered but not returned yet, because a tagged camera may still follow. Without an
        // enabled camera the result is null, which callers must handle.
        if (!first) first = c;
    }
    return first;
}

BR_COMPONENT(MeshRenderer) {
    c.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("castShadows", &MeshRenderer::castShadows);
}

BR_COMPONENT(SceneEnvironment) {
    c.field("environment", &SceneEnvironment::environment);
}

BR_COMPONENT(Camera) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
}

}  // namespace br
