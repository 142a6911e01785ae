#pragma once
// The one rule that fits a screen texture drawn for the 1280 x 800 design page to the real screen:
// it covers the same share of the screen as of the page, width and height scaled independently.
#include <vector>

#include "platform/Ui.h"

namespace guisizing {

// Inset becomes (0, 0, tw / 1280 x W, th / 800 x H); the anchor is left alone. No texture: no change.
void sizeToScreen(br::ScreenTexture& texture, int screenWidth, int screenHeight);
// Font size for on-screen texts: W div 35.
int fontSizeFor(int screenWidth);
// Covers the whole screen from the lower left corner, keeping the object's depth.
void stretchToScreen(br::ScreenTexture& texture, int screenWidth, int screenHeight);

// The layout pass of the layout components: textures sized, text sizes set, full-screen
// pictures stretched; empty references are skipped.
void layoutPass(const std::vector<br::Ref<br::ScreenTexture>>& textures,
                const std::vector<br::Ref<br::UIText>>& texts,
                const std::vector<br::Ref<br::ScreenTexture>>& fullScreen, int screenWidth, int screenHeight);

}  // namespace guisizing
