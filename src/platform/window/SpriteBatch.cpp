/*
 * Quads are gathered as six vertices each between begin and end, and go to the GPU in one draw
 * call whenever the texture changes or the batch ends, which keeps the order they were added in.
 * The shape stored in each vertex tells the shader whether it is a picture, a glyph or a rounded
 * rectangle, so all three can share a draw. begin sets the blending, viewport and shader that the
 * later draws depend on.
 */
#include "platform/window/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/window/Shaders.h"

namespace br {

SpriteBatch::SpriteBatch() {
    std::string e;
    // A failed build is only remembered here; ready() reports it.
    if (!shader_.build(shaders::kSpriteVertex, shaders::kSpriteFragment, e)) error_ = "sprite shader: " + e;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer has to be bound before the pointer calls, which record it in the vertex array.
    // Locations 0 to 3 are those of the sprite vertex shader.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, shape)));
    glBindVertexArray(0);
}

SpriteBatch::~SpriteBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

bool SpriteBatch::ready(std::string& error) const {
    error = error_;
    return error_.empty();
}

void SpriteBatch::begin(int w, int h, RenderStats* stats) {
    // The shader divides by the screen size, so a window of zero size counts as one pixel.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    stats_ = stats;
    vertices_.clear();
    texture_ = 0;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.use();
    shader_.set("uScreen", glm::vec2(static_cast<float>(width_), static_cast<float>(height_)));
    shader_.set("uTexture", 0);
}

void SpriteBatch::push(const Rect& r, glm::vec4 uv, glm::vec4 colour, glm::vec4 shape, bool centredUv,
                       float turnDegrees) {
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    glm::vec2 t0{uv.x, uv.y}, t1{uv.z, uv.w};
    // Shapes get their offset from the centre in pixels instead of a texture position, and the
    // shader measures its distances from that.
    if (centredUv) {
        t0 = {-r.width * 0.5f, -r.height * 0.5f};
        t1 = {r.width * 0.5f, r.height * 0.5f};
    }
    glm::vec2 p00{x0, y0}, p10{x1, y0}, p11{x1, y1}, p01{x0, y1};
    if (turnDegrees != 0.0f) {
        // Window pixels run downwards, so a counter-clockwise turn on screen is a negative angle here.
        const float a = glm::radians(-turnDegrees), c = std::cos(a), s = std::sin(a);
        const glm::vec2 mid{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        for (glm::vec2* p : {&p00, &p10, &p11, &p01}) {
            const glm::vec2 d = *p - mid;
            *p = mid + glm::vec2{d.x * c - d.y * s, d.x * s + d.y * c};
        }
    }
    // Two triangles share the diagonal from p00 to p11. Each corner keeps its uv when turned, so
    // the picture turns with the quad.
    const Vertex v[6] = {{p00, {t0.x, t0.y}, colour, shape}, {p10, {t1.x, t0.y}, colour, shape},
                         {p11, {t1.x, t1.y}, colour, shape}, {p00, {t0.x, t0.y}, colour, shape},
                         {p11, {t1.x, t1.y}, colour, shape}, {p01, {t0.x, t1.y}, colour, shape}};
    vertices_.insert(vertices_.end(), v, v + 6);
}

void SpriteBatch::image(GLuint texture, const Rect& r, glm::vec4 colour, glm::vec4 uv) {
    image(texture, r, 0.0f, colour, uv);
}

void SpriteBatch::image(GLuint texture, const Rect& r, float turnDegrees, glm::vec4 colour, glm::vec4 uv) {
    // Only a zero size is skipped: a negative width or height draws the picture mirrored, which
    // works because culling is off.
    if (r.width == 0 || r.height == 0 || colour.a <= 0) return;
    if (texture != texture_) {
        // Quads already waiting have to be drawn before the texture changes, or they would show
        // the new one.
        flush();
        texture_ = texture;
    }
    push(r, uv, colour, {0, 0, 0, -1}, false, turnDegrees);
}

void SpriteBatch::glyph(GLuint atlas, const Rect& r, glm::vec4 colour, glm::vec4 uv) {
    if (r.width == 0 || r.height == 0 || colour.a <= 0) return;
    if (atlas != texture_) {
        flush();
        texture_ = atlas;
    }
    push(r, uv, colour, {0, 0, 1, -1}, false);
}

void SpriteBatch::roundRect(const Rect& r, float radius, glm::vec4 colour, float softness) {
    if (r.width <= 0 || r.height <= 0 || colour.a <= 0) return;
    // Any texture serves; keep the current one so that shapes and pictures share a batch.
    if (!texture_) texture_ = white_;
    // A radius above half the shorter side is cut to it: 30 on a 100 x 40 rectangle becomes 20,
    // giving round ends.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    // Grow the quad by the soft edge so it is not clipped.
    const float g = softness;
    const Rect big{r.x - g, r.y - g, r.width + 2 * g, r.height + 2 * g};
    // The shape keeps the size asked for while the offsets span the grown quad: width 100 with
    // softness 2 gives offsets of -52 to 52 around a half width of 50.
    push(big, {}, colour, {r.width * 0.5f, r.height * 0.5f, radius, softness}, true);
}

void SpriteBatch::flush() {
    if (vertices_.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_ : white_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    if (stats_) ++stats_->drawCalls;
    // The texture stays current, so further quads with it start the next batch.
    vertices_.clear();
}

void SpriteBatch::end() {
    // The last quads need blending, so they are drawn before it is switched off. Depth testing and
    // culling stay off for whoever draws next.
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace br
