#pragma once
// Text in the 2D pass: lines laid out with kerning, wrapped to a box, with an optional dark
// outline drawn as offset copies under the letters.
#include <string>

#include <glm/glm.hpp>

#include "platform/MathUtil.h"
#include "platform/content/picture/CanvasText.h"
#include "platform/window/GlyphAtlas.h"

namespace br {

class SpriteBatch;

struct ScreenTextStyle {
    float size = 24;  // pixels
    bool bold = false;
    glm::vec4 colour{1.0f};
    TextAlign align = TextAlign::Center;
    float outline = 0;  // pixels
    glm::vec4 outlineColour{0.1f, 0.1f, 0.12f, 1.0f};
    bool wrap = true;
    // Drawn shrunk or grown by this factor about the box's centre after the layout at full size,
    // so a text that grows with its panel keeps its lines instead of wrapping anew each frame.
    glm::vec2 scale{1.0f};
};

class TextDrawer {
public:
    // Draws text in a box (window pixels, origin top left), centred vertically; long text wraps.
    void draw(SpriteBatch& batch, const std::string& text, const Rect& box, const ScreenTextStyle& style);
    // After the batch has drawn everything queued: frees atlas textures that were replaced.
    void releaseRetired() { atlases_.releaseRetired(); }

private:
    void line(SpriteBatch& batch, GlyphAtlas& atlas, const std::string& text, float x, float baseline,
              glm::vec4 colour, glm::vec2 centre, glm::vec2 scale);
    GlyphAtlases atlases_;
};

}  // namespace br
