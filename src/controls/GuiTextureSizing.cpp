#include "controls/GuiTextureSizing.h"

#include "platform/GameObject.h"

namespace guisizing {

void sizeToScreen(br::ScreenTexture& texture, int screenWidth, int screenHeight) {
    if (!texture.texture) return;
    const float width = (static_cast<float>(texture.texture->width) / kPageWidth) * static_cast<float>(screenWidth);
    const float height =
        (static_cast<float>(texture.texture->height) / kPageHeight) * static_cast<float>(screenHeight);
    texture.pixelInset = {0.0f, 0.0f, width, height};
}

int fontSizeFor(int screenWidth) { return screenWidth / 35; }

void stretchToScreen(br::ScreenTexture& texture, int screenWidth, int screenHeight) {
    br::Transform& t = texture.transform();
    const float z = t.position().z;
    t.setPosition({0.0f, 0.0f, z});
    texture.pixelInset = {0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
}

}  // namespace guisizing
