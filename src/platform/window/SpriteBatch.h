#pragma once
// Batched 2D quads in window pixels (origin top left): textured quads (premultiplied pictures and
// glyphs) and anti-aliased rounded rectangles, flushed when the texture changes.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/MathUtil.h"
#include "platform/window/GlApi.h"
#include "platform/window/GlShader.h"
#include "platform/window/RenderStats.h"

namespace br {

class SpriteBatch {
public:
    SpriteBatch();
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    bool ready(std::string& error) const;
    void begin(int width, int height, RenderStats* stats);
    // `colour` multiplies the picture's straight colour and alpha (values above 1 brighten).
    void image(GLuint texture, const Rect& r, glm::vec4 colour, glm::vec4 uv = {0, 0, 1, 1});
    // The same picture turned about the rectangle's centre, counter-clockwise on screen.
    void image(GLuint texture, const Rect& r, float turnDegrees, glm::vec4 colour,
               glm::vec4 uv = {0, 0, 1, 1});
    // A glyph from an atlas that holds coverage in its red channel, drawn in `colour`.
    void glyph(GLuint atlas, const Rect& r, glm::vec4 colour, glm::vec4 uv);
    void roundRect(const Rect& r, float radius, glm::vec4 colour, float softness = 1.0f);
    void end();
    int width() const { return width_; }
    int height() const { return height_; }
    RenderStats* stats() const { return stats_; }
    // The 1 x 1 white texture rounded rectangles are drawn with (any texture will do).
    void setWhite(GLuint white) { white_ = white; }

private:
    struct Vertex {
        glm::vec2 pos, uv;
        glm::vec4 colour, shape;
    };
    void flush();
    void push(const Rect& r, glm::vec4 uv, glm::vec4 colour, glm::vec4 shape, bool centredUv,
              float turnDegrees = 0.0f);
    GlShader shader_;
    std::string error_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint texture_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    int width_ = 1, height_ = 1;
    RenderStats* stats_ = nullptr;
};

}  // namespace br
