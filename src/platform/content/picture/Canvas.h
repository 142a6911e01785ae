#pragma once
// A CPU rasteriser for the pictures the game draws by code. Shapes are described by signed
// distance functions in design units (the picture's size on the 1280 x 800 page, origin top left,
// y down); the canvas holds pixels at `scale` pixels per design unit, so a picture painted for a
// large screen stays crisp. Edges are anti-aliased over one pixel; `soften` widens the edge (in
// design units) for soft shadows and glows. Pixels are premultiplied RGBA8, row 0 at the top.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace br {

// A fill: one colour, or a gradient between two colours (straight alpha, sRGB).
struct Paint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    glm::vec4 c0{1.0f}, c1{1.0f};
    glm::vec2 p0{0.0f}, p1{0.0f};  // linear: from p0 to p1; radial: centre p0, radius p1.x

    Paint() = default;
    Paint(glm::vec4 c) : c0(c), c1(c) {}  // NOLINT: a colour is a solid paint
    static Paint linear(glm::vec2 from, glm::vec4 a, glm::vec2 to, glm::vec4 b);
    static Paint radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer);
    glm::vec4 at(glm::vec2 p) const;
    // True when at() gives one colour along each row (a solid, or a gradient running up or down).
    bool constantAlongRows() const;
};

struct Box {
    float x0, y0, x1, y1;
};

class Canvas {
public:
    // The most pixels along one side (a 8192 x 8192 canvas holds 256 MB).
    static constexpr int kMaxSide = 8192;
    // A canvas of `width` x `height` design units at `scale` pixels per unit, at most kMaxSide
    // pixels along each side.
    Canvas(float width, float height, float scale);

    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }
    float width() const { return dw_; }
    float height() const { return dh_; }
    float scale() const { return scale_; }
    const std::vector<uint8_t>& premultiplied() const { return px_; }
    // Straight-alpha copy (for PNG files).
    std::vector<uint8_t> straight() const;
    glm::vec4 pixel(int x, int y) const;  // straight alpha, 0..1

    // --- shapes (design units) ---
    void clear(glm::vec4 c);
    void rect(float x, float y, float w, float h, const Paint& p);
    void roundRect(float x, float y, float w, float h, float radius, const Paint& p, float soften = 0);
    void roundRectStroke(float x, float y, float w, float h, float radius, float width, const Paint& p);
    void circle(glm::vec2 c, float r, const Paint& p, float soften = 0);
    void ring(glm::vec2 c, float r, float width, const Paint& p);
    // An arc of a ring with round caps, angles in radians, clockwise on screen from +x.
    void arc(glm::vec2 c, float r, float width, float a0, float a1, const Paint& p);
    void ellipse(glm::vec2 c, glm::vec2 radii, const Paint& p, float soften = 0);
    void line(glm::vec2 a, glm::vec2 b, float width, const Paint& p);  // round caps
    void polyline(const std::vector<glm::vec2>& pts, float width, const Paint& p);
    void polygon(const std::vector<glm::vec2>& pts, const Paint& p, float soften = 0);
    // A polygon with rounded corners (the polygon shrunk by `radius`, then grown back).
    void roundPolygon(const std::vector<glm::vec2>& pts, float radius, const Paint& p);

    // Any shape: `sdf(p)` is the signed distance (design units, negative inside) of point p;
    // only pixels inside `bounds` are visited. Every pixel's value is asked for.
    template <class Sdf>
    void fill(Box bounds, Sdf&& sdf, const Paint& p, float soften = 0) {
        paintRows(bounds, sdf, p, soften, false);
    }
    // The same for a shape whose `sdf` changes by no more than the step along a row (a true
    // distance does): far from the edge, whole runs of pixels inside or outside are known from one
    // value, and a run inside is filled at once. Gives the very pixels fill() gives.
    template <class Sdf>
    void fillDistance(Box bounds, Sdf&& sdf, const Paint& p, float soften = 0) {
        paintRows(bounds, sdf, p, soften, true);
    }
    // Blends one pixel with coverage 0..1 (used by text).
    void blendPixel(int x, int y, glm::vec4 straightColour, float coverage);
    // Blends `n` pixels from (x, y) rightwards in one colour, pixel i with coverage[i] / 255: the
    // same pixels as blendPixel() one by one, with fully covered ones of an opaque colour set at once.
    void blendRow(int x, int y, const uint8_t* coverage, int n, glm::vec4 straightColour);

    // Limits drawing to a rounded rectangle (cards clip their art); clipNone() lifts it.
    void clipRoundRect(float x, float y, float w, float h, float radius);
    void clipNone() { clip_ = false; }

private:
    template <class Sdf>
    void paintRows(Box bounds, Sdf& sdf, const Paint& p, float soften, bool distance);
    // Source-over of straight colour `c` at alpha `a` onto the premultiplied pixel `d`.
    static void blendOver(uint8_t* d, glm::vec4 c, float a);
    float clipCoverage(glm::vec2 p) const;
    int w_, h_;
    float dw_, dh_, scale_;
    std::vector<uint8_t> px_;
    bool clip_ = false;
    float cx_ = 0, cy_ = 0, cw_ = 0, ch_ = 0, cr_ = 0;
};

// Signed distance helpers (design units).
namespace sdf {
float roundRect(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius);
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b);  // unsigned distance to the segment
float polygon(glm::vec2 p, const std::vector<glm::vec2>& pts);
}  // namespace sdf

template <class Sdf>
void Canvas::paintRows(Box b, Sdf& dist, const Paint& paint, float soften, bool distance) {
    const float edge = std::max(1.0f / scale_, soften);  // width of the anti-aliased band, units
    const int x0 = std::max(0, static_cast<int>(std::floor((b.x0 - edge) * scale_)));
    const int y0 = std::max(0, static_cast<int>(std::floor((b.y0 - edge) * scale_)));
    const int x1 = std::min(w_, static_cast<int>(std::ceil((b.x1 + edge) * scale_)) + 1);
    const int y1 = std::min(h_, static_cast<int>(std::ceil((b.y1 + edge) * scale_)) + 1);
    const float inv = 1.0f / scale_;
    // A run is only taken where every pixel of it is clear of the edge band by this much, which
    // leaves room for the rounding of the distance itself.
    const float half = edge * 0.5f, margin = 0.01f * inv;
    const bool rowPaint = paint.constantAlongRows();
    for (int y = y0; y < y1; ++y) {
        const float py = (static_cast<float>(y) + 0.5f) * inv;
        glm::vec4 rowColour{0.0f};
        uint8_t solid[4] = {0, 0, 0, 0};
        bool opaque = false;  // a covered pixel of this row becomes `solid`, whatever was below
        if (rowPaint && x0 < x1) {
            rowColour = paint.at({(static_cast<float>(x0) + 0.5f) * inv, py});
            opaque = !clip_ && std::clamp(rowColour.a, 0.0f, 1.0f) >= 1.0f;
            if (opaque) blendOver(solid, rowColour, 1.0f);
        }
        uint8_t* row = &px_[static_cast<size_t>(y) * static_cast<size_t>(w_) * 4];
        int x = x0;
        while (x < x1) {
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) * inv, py};
            const float d = dist(p);
            int run = 1;  // pixels from x on with this pixel's coverage
            if (distance) {
                const float clear = (d >= 0 ? d - half : -d - half) - margin;
                if (clear > 0)
                    run += static_cast<int>(std::min(clear * scale_, static_cast<float>(x1 - x - 1)));
            }
            const float cov = std::clamp(0.5f - d / edge, 0.0f, 1.0f);
            if (cov > 0.0f) {
                if (opaque && cov >= 1.0f) {
                    for (int i = 0; i < run; ++i) std::copy(solid, solid + 4, row + (x + i) * 4);
                } else {
                    for (int i = 0; i < run; ++i) {
                        const glm::vec2 q{(static_cast<float>(x + i) + 0.5f) * inv, py};
                        blendPixel(x + i, y, rowPaint ? rowColour : paint.at(q), cov);
                    }
                }
            }
            x += run;
        }
    }
}

}  // namespace br
