/*
 * Computes pixel insets and font sizes from the screen size. layoutPass applies the three rules in
 * turn to whatever its references still point at. Results come from the picture and the screen,
 * not from earlier results, so repeating the pass gives the same layout.
 */
#include "controls/GuiTextureSizing.h"

#include "platform/GameObject.h"

namespace guisizing {

void sizeToScreen(br::ScreenTexture& texture, int screenWidth, int screenHeight) {
    if (!texture.texture) return;
    // A picture 320 wide on a 1920 pixel screen gets 320 / 1280 x 1920 = 480 pixels.
    const float width =
        (static_cast<float>(texture.texture->width) / br::kPageWidth) * static_cast<float>(screenWidth);
    const float height =
        (static_cast<float>(texture.texture->height) / br::kPageHeight) * static_cast<float>(screenHeight);
    texture.pixelInset = {0.0f, 0.0f, width, height};
}

int fontSizeFor(int screenWidth) {
    // Whole-number division: 1920 gives 54, and a width below 35 gives 0.
    return screenWidth / 35;
}

void stretchToScreen(br::ScreenTexture& texture, int screenWidth, int screenHeight) {
    br::Transform& t = texture.transform();
    const float z = t.position().z;
    t.setPosition({0.0f, 0.0f, z});
    texture.pixelInset = {0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
}

void layoutPass(const std::vector<br::Ref<br::ScreenTexture>>& textures,
                const std::vector<br::Ref<br::UIText>>& texts,
                const std::vector<br::Ref<br::ScreenTexture>>& fullScreen, int W, int H) {
    for (auto& t : textures)
        if (auto* tex = t.get()) sizeToScreen(*tex, W, H);
    for (auto& t : texts)
        if (auto* text = t.get()) {
            text->fontSize = fontSizeFor(W);
            text->fontSizeInScreenPixels = true;  // W div 35 is already a size on this screen
        }
    // Runs last, so a picture that is also in `textures` ends up covering the screen.
    for (auto& t : fullScreen)
        if (auto* tex = t.get()) stretchToScreen(*tex, W, H);
}

}  // namespace guisizing
