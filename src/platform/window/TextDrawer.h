#pragma once
// Text in the 2D pass: lines laid out with kerning, wrapped to a box, with an optional dark
// outline drawn as offset copies under the letters.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/content/picture/CanvasText.h"
#include "platform/core/MathUtil.h"
#include "platform/window/GlApi.h"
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
    TextDrawer() = default;
    ~TextDrawer();
    TextDrawer(const TextDrawer&) = delete;
    TextDrawer& operator=(const TextDrawer&) = delete;

    // Draws text in a box (window pixels, origin top left), centred vertically; long text wraps.
    void draw(SpriteBatch& batch, const std::string& text, const Rect& box, const ScreenTextStyle& style);
    // After the batch has drawn everything queued: frees atlas textures that were replaced.
    // Also lets go of outlined texts' pictures not drawn for a while.
    void releaseRetired();
    // Thick outlines through kept pictures (on by default; off draws every copy to the screen).
    void keepOutlinedPictures(bool on) { layersOn_ = on; }

private:
    // One glyph quad, in window pixels.
    struct Quad {
        Rect r;
        glm::vec4 colour, uv;
    };
    void line(std::vector<Quad>& out, GlyphAtlas& atlas, const std::string& text, float x, float baseline,
              glm::vec4 colour, glm::vec2 centre, glm::vec2 scale);
    // A thick outline is one copy of the letters per point of its rings (80 for a title), over the
    // whole text, every frame; a software renderer pays for each. Such a text is drawn once into a
    // picture of its own, kept while it is shown, and that picture is drawn instead: the same
    // quads blended in the same order, then laid over the screen in one.
    struct Layer {
        std::string text;
        ScreenTextStyle style;
        Rect box;
        GLuint atlas = 0, texture = 0, fbo = 0;
        Rect at;  // where the picture goes, in whole window pixels
        uint64_t lastUse = 0;
    };
    const Layer* layer(SpriteBatch& batch, GLuint atlas, const std::string& text, const Rect& box,
                       const ScreenTextStyle& s, const std::vector<Quad>& quads);
    GlyphAtlases atlases_;
    std::vector<Layer> layers_;
    uint64_t clock_ = 0;
    bool layersOn_ = true;
};

}  // namespace br
