/*
 * Computes pixel insets and font sizes that fit page-designed pictures and texts to the current
 * screen. The layout pass applies the sizing functions to lists of references, and ScreenWatch
 * tells its owner when to run that pass again. Results come from the anchor, the picture's own
 * size and the screen, never from an earlier inset, so repeating a pass does not add up.
 */
#include "controls/GuiTextureSizing.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace guisizing {
namespace {

// 0, 0.5 or 1: the side of the page a span from `low` of `size` lies nearer to.
float nearerSide(float low, float size, float pageSize) {
    const float centre = low + size * 0.5f;
    if (centre < pageSize * 0.5f) return 0.0f;
    if (centre > pageSize * 0.5f) return 1.0f;
    return 0.5f;
}

}  // namespace

void sizeToScreen(br::ScreenTexture& texture) {
    if (!texture.texture) return;
    const glm::vec3 anchor = texture.transform().position();
    const float tw = static_cast<float>(texture.texture->width),
                th = static_cast<float>(texture.texture->height);
    const br::Rect page{anchor.x * br::kPageWidth, anchor.y * br::kPageHeight, tw, th};
    const br::Rect onScreen = br::pageRectOnScreen(
        page, {nearerSide(page.x, tw, br::kPageWidth), nearerSide(page.y, th, br::kPageHeight)});
    const float W = static_cast<float>(br::engine().screenWidth());
    const float H = static_cast<float>(br::engine().screenHeight());
    // The anchor's own screen point is subtracted because the inset is an offset from it.
    texture.pixelInset = {onScreen.x - anchor.x * W, onScreen.y - anchor.y * H, onScreen.width,
                          onScreen.height};
}

int fontSizeFor(int screenWidth) {
    return screenWidth / 35;
}

void coverScreen(br::ScreenTexture& texture, int screenWidth, int screenHeight) {
    br::Transform& t = texture.transform();
    const float z = t.position().z;
    // With the anchor at the origin, the inset alone decides where the picture lies.
    t.setPosition({0.0f, 0.0f, z});
    const float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    if (!texture.texture || texture.texture->width <= 0 || texture.texture->height <= 0) {
        texture.pixelInset = {0.0f, 0.0f, W, H};
        return;
    }
    const float tw = static_cast<float>(texture.texture->width),
                th = static_cast<float>(texture.texture->height);
    // As wide as the screen: on a wider screen its top and bottom are cut off evenly, on a
    // narrower one it stands on the bottom edge.
    const float height = th * W / tw;
    // Cross-multiplying compares the two shapes without dividing. For a 1280 x 800 picture, a 1600
    // x 800 screen gives height 1000 and y -100, while an 800 x 800 screen gives height 500 and y
    // 0.
    texture.pixelInset = {0.0f, W * th >= H * tw ? (H - height) * 0.5f : 0.0f, W, height};
}

void layoutPass(const std::vector<br::Ref<br::ScreenTexture>>& textures,
                const std::vector<br::Ref<br::UIText>>& texts,
                const std::vector<br::Ref<br::ScreenTexture>>& fullScreen, int W, int H) {
    for (auto& t : textures)
        if (auto* tex = t.get()) sizeToScreen(*tex);
    for (auto& t : texts)
        if (auto* text = t.get()) {
            text->fontSize = fontSizeFor(W);
            text->fontSizeInScreenPixels = true;  // W div 35 is already a size on this screen
        }
    // Done last, so a texture that is also in the first list ends up covering the screen.
    for (auto& t : fullScreen)
        if (auto* tex = t.get()) coverScreen(*tex, W, H);
}

bool ScreenWatch::changed() {
    const br::Engine& e = br::engine();
    const br::Rect safe = e.safeArea();
    // A change is reported once and then remembered, so each layout owner needs a watch of its
    // own.
    if (!first_ && width_ == e.screenWidth() && height_ == e.screenHeight() && safe_ == safe) return false;
    first_ = false;
    width_ = e.screenWidth();
    height_ = e.screenHeight();
    safe_ = safe;
    return true;
}

}  // namespace guisizing
