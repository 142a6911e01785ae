#pragma once
// Everything drawn in one frame, in order: the 3D scene, screen textures, UI elements (the
// engine's render step), then the GUI pass's commands after the engine's frame.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/window/RenderStats.h"
#include "platform/window/SceneMeshes.h"

namespace br {

class Engine;
class Gui;
class GpuTextureCache;
class SceneRenderer;
class SpriteBatch;
class TextDrawer;

class FrameRenderer {
public:
    // Needs a current OpenGL 3.3 context. `samples`: multisampling of the 3D scene;
    // `softShadows`: softer shadow edges at some cost per pixel.
    explicit FrameRenderer(int samples = 0, bool softShadows = false);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Builds every shader and checks them; false with the driver's error.
    bool ready(std::string& error);
    // Builds and checks only what screen pictures, UI and text need: the 3D scene's shaders are
    // then built by ready() or the first frame that draws a scene.
    bool readyForPictures(std::string& error) const;
    void beginFrame() { stats_.reset(); }
    // The 3D scene, screen textures and the UI elements of the HUD.
    void renderScene(const Engine& engine, int width, int height);
    void renderGui(const Gui& gui, int width, int height);
    // The engine's GUI pass, with the HUD, then the pages above the HUD (pause, help, dialogs,
    // advertisement cards), which cover it.
    void renderGuiAndPages(const Engine& engine, int width, int height);
    // See SceneRenderer::rehearse; `environment` is the scene file's.
    void rehearseScene(const std::vector<NamedMesh>& meshes, const nlohmann::json& environment, int width,
                       int height);
    const RenderStats& stats() const { return stats_; }
    // See SceneRenderer::setRenderScale.
    void setSceneScale(float scale);
    float sceneScale() const;
    GpuTextureCache& textures() { return *textures_; }

private:
    std::unique_ptr<GpuTextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<SpriteBatch> batch_;
    std::unique_ptr<TextDrawer> text_;
    RenderStats stats_;
};

// Multisampling asked for by BUSRIDE_MSAA (0, 2, 4, 8), else `fallback`.
int msaaSamplesFromEnvironment(int fallback);

// The look of the 3D scene: "low" (the default: no multisampling, one shadow lookup a pixel) is
// cheap enough for software drivers; "high" smooths edges 4x and softens shadows.
struct RenderQuality {
    int samples = 0;
    bool softShadows = false;
};
// "low" or "high"; false for anything else.
bool parseRenderQuality(const std::string& name, RenderQuality& out);

}  // namespace br
