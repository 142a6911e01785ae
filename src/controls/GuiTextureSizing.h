#pragma once
// The one rule that fits a screen texture drawn for the 1280 x 800 design page to the real screen:
// the page is drawn at one scale (pageScale: the page fitted into the safe area), so every picture
// keeps its shape, and a texture stays as near to the screen edges it sits by on the page as it
// sits there.
#include <vector>

#include "platform/ui/Ui.h"

namespace guisizing {

// The texture's page rectangle (its anchor's page point, its picture's size) drawn at the page
// scale, held to the nearer side of the screen in each direction (the middle when centred). The
// anchor is left alone; the inset carries the placement. No texture: no change.
void sizeToScreen(br::ScreenTexture& texture);
// Font size for on-screen texts: W div 35.
int fontSizeFor(int screenWidth);
// A full-screen picture at its own shape: it covers the whole screen when the screen is at least as
// wide for its height as the picture (the picture's edges cut off), and otherwise spans the
// screen's width at the bottom edge, the scene's sky showing above it. Keeps the object's depth.
// No texture: stretched over the screen, which is all a plain fill needs.
void coverScreen(br::ScreenTexture& texture, int screenWidth, int screenHeight);

// The layout pass of the layout components: textures sized, text sizes set, full-screen
// pictures laid over the screen; empty references are skipped.
void layoutPass(const std::vector<br::Ref<br::ScreenTexture>>& textures,
                const std::vector<br::Ref<br::UIText>>& texts,
                const std::vector<br::Ref<br::ScreenTexture>>& fullScreen, int screenWidth, int screenHeight);

// Tells whether the screen (its size or its safe area) changed since the last call, so that a
// layout made for it is made again; true on the first call.
class ScreenWatch {
public:
    bool changed();

private:
    bool first_ = true;
    int width_ = 0, height_ = 0;
    br::Rect safe_;
};

}  // namespace guisizing
