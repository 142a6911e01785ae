/*
 * Draws a frame in two passes that share one sprite batch, text drawer, texture cache and set of
 * statistics. renderScene draws the 3D scene and then the game's pictures and HUD over it;
 * renderGuiAndPages follows with GUI commands and the higher UI layers, so later drawing covers
 * earlier. Two helpers at the end turn an environment variable and a quality name into render
 * settings.
 */
#include "platform/window/FrameRenderer.h"

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/GuiRenderer.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/SpriteBatch.h"
#include "platform/window/TextDrawer.h"
#include "platform/window/UiRenderer.h"

namespace br {

// The scene renderer takes a reference to the texture cache, so textures_ must stay declared
// before scene_: members are built in declaration order and destroyed in reverse.
FrameRenderer::FrameRenderer(int samples, bool softShadows)
    : textures_(std::make_unique<GpuTextureCache>()),
      scene_(std::make_unique<SceneRenderer>(*textures_, samples, softShadows)),
      batch_(std::make_unique<SpriteBatch>()),
      text_(std::make_unique<TextDrawer>()) {
    batch_->setWhite(textures_->white());
}

// Defined here because the header only forward-declares the types the unique_ptrs must delete.
FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::ready(std::string& error) {
    // Stops at the first failure, so error describes the scene's problem and the batch is then not
    // checked.
    return scene_->ready(error) && batch_->ready(error);
}

bool FrameRenderer::readyForPictures(std::string& error) const {
    return batch_->ready(error);
}

void FrameRenderer::renderScene(const Engine& engine, int w, int h) {
    textures_->beginFrame(engine.sceneName());
    // Under a picture that fills the window (the launch picture) the 3D scene would not show, and
    // its sky alone costs a software renderer a full-screen pass every frame.
    if (!engine.view.hideGameUi && screenTexturesCoverScreen(engine, *textures_))
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    else
        scene_->render(engine, w, h, stats_);
    if (engine.view.hideGameUi) return;
    batch_->begin(w, h, &stats_);
    drawScreenTextures(engine, *batch_, *textures_);
    // The layer ranges here and in renderGuiAndPages meet at kHudLayer, so a change to one bound
    // must be matched in the other.
    drawUiElements(engine, *batch_, *textures_, *text_, INT_MIN, kHudLayer);
    batch_->end();
    text_->releaseRetired();
}

void FrameRenderer::renderGuiAndPages(const Engine& engine, int w, int h) {
    if (engine.view.hideGameUi) return;
    // Opens and closes a batch of its own, so it has to stay outside the begin and end below.
    renderGui(engine.gui(), w, h);
    batch_->begin(w, h, &stats_);
    drawUiElements(engine, *batch_, *textures_, *text_, kHudLayer + 1, INT_MAX);
    batch_->end();
    text_->releaseRetired();
}

void FrameRenderer::rehearseScene(const std::vector<NamedMesh>& meshes, const nlohmann::json& environment,
                                  int width, int height) {
    scene_->rehearse(meshes, environment, width, height);
}

void FrameRenderer::renderGui(const Gui& gui, int w, int h) {
    if (gui.commands().empty()) return;
    batch_->begin(w, h, &stats_);
    drawGuiCommands(gui, *batch_, *textures_, *text_);
    batch_->end();
    text_->releaseRetired();
}

void FrameRenderer::setSceneScale(float scale) {
    scene_->setRenderScale(scale);
}

float FrameRenderer::sceneScale() const {
    return scene_->renderScale();
}

int msaaSamplesFromEnvironment(int fallback) {
    const char* v = std::getenv("BUSRIDE_MSAA");
    if (!v || !*v) return fallback;
    const int n = std::atoi(v);
    // A count outside the list falls back: 3 gives fallback, while 4 is used as it is.
    return n == 0 || n == 2 || n == 4 || n == 8 ? n : fallback;
}

// On an unknown name out keeps its former value.
bool parseRenderQuality(const std::string& name, RenderQuality& out) {
    if (name == "low")
        out = {0, false};
    else if (name == "high")
        out = {4, true};
    else
        return false;
    return true;
}

}  // namespace br
