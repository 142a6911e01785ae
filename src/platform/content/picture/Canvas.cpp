/*
 * Draws antialiased shapes into an RGBA byte buffer on the CPU. Shapes are given in drawing units,
 * which scale_ converts to pixels. Each shape call works out a bounding box and a signed distance
 * function, negative inside, and passes both with a Paint to fillDistance. Pixels are stored with
 * colour premultiplied by alpha, so blending is a single weighted sum, and reading colours back
 * means dividing the alpha out again. One optional rounded clip rectangle scales the coverage of
 * whatever is blended.
 */
#include "platform/content/picture/Canvas.h"

namespace br {

Paint Paint::linear(glm::vec2 from, glm::vec4 a, glm::vec2 to, glm::vec4 b) {
    Paint p;
    p.kind = Kind::Linear;
    p.p0 = from;
    p.p1 = to;
    p.c0 = a;
    p.c1 = b;
    return p;
}

Paint Paint::radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer) {
    Paint p;
    p.kind = Kind::Radial;
    p.p0 = centre;
    // The radius travels in the x of p1; at() reads it from there.
    p.p1 = {radius, 0};
    p.c0 = inner;
    p.c1 = outer;
    return p;
}

glm::vec4 Paint::at(glm::vec2 p) const {
    float t = 0;
    switch (kind) {
        case Kind::Solid:
            return c0;
        case Kind::Linear: {
            const glm::vec2 d = p1 - p0;
            const float len2 = glm::dot(d, d);
            // Projects p onto the gradient axis, giving 0 at p0 and 1 at p1. When both ends
            // coincide the result is the first colour.
            t = len2 > 0 ? glm::dot(p - p0, d) / len2 : 0.0f;
            break;
        }
        case Kind::Radial:
            t = p1.x > 0 ? glm::length(p - p0) / p1.x : 0.0f;
            break;
    }
    // Clamping extends the end colours beyond the gradient's ends.
    return glm::mix(c0, c1, std::clamp(t, 0.0f, 1.0f));
}

// True when the colour does not depend on x. A linear gradient qualifies if its axis is vertical,
// since only the y difference then enters the projection in at().
bool Paint::constantAlongRows() const {
    return kind == Kind::Solid || (kind == Kind::Linear && p1.x == p0.x);
}

namespace {
// Sizes and scales come from data: NaN, infinity and zero included.
float saneUnits(float v) {
    // Written as a negated comparison so that NaN also ends up as 1.
    if (!(v >= 1.0f)) return 1.0f;
    return std::min(v, 1e6f);
}
// The scale, lowered so that neither side holds more than kMaxSide pixels.
float saneScale(float width, float height, float scale) {
    // Zero, negative, NaN and oversized scales all fall back to 1 rather than to the nearest
    // limit.
    if (!(scale > 0.0f) || !(scale <= 64.0f)) scale = 1.0f;
    const float side = static_cast<float>(Canvas::kMaxSide);
    // A canvas twice kMaxSide units wide, for example, gets a scale of at most 0.5.
    return std::min({scale, side / width, side / height});
}
}  // namespace

// saneScale() reads dw_ and dh_, so these must be declared before scale_ in the class: members are
// initialised in declaration order.
Canvas::Canvas(float width, float height, float scale)
    : dw_(saneUnits(width)), dh_(saneUnits(height)), scale_(saneScale(dw_, dh_, scale)) {
    // The lower limit matters for very long, thin canvases, where the reduced scale can round the
    // short side down to 0.
    w_ = std::clamp(static_cast<int>(std::lround(dw_ * scale_)), 1, kMaxSide);
    h_ = std::clamp(static_cast<int>(std::lround(dh_ * scale_)), 1, kMaxSide);
    // All zero bytes mean fully transparent.
    px_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 0);
}

// Returns a copy with ordinary, not premultiplied, colour. Adding a / 2 rounds the division to
// nearest: a stored 64 at alpha 128 gives 128.
std::vector<uint8_t> Canvas::straight() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); i += 4) {
        const int a = px_[i + 3];
        for (int k = 0; k < 3; ++k)
            out[i + k] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (px_[i + k] * 255 + a / 2) / a));
        out[i + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

// The caller must keep x and y inside the canvas. The returned colour has its alpha divided out,
// and a transparent pixel gives all zeros.
glm::vec4 Canvas::pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4;
    const float a = px_[i + 3] / 255.0f;
    if (a <= 0) return {0, 0, 0, 0};
    return {px_[i] / 255.0f / a, px_[i + 1] / 255.0f / a, px_[i + 2] / 255.0f / a, a};
}

float Canvas::clipCoverage(glm::vec2 p) const {
    if (!clip_) return 1.0f;
    const float d = sdf::roundRect(p, {cx_ + cw_ * 0.5f, cy_ + ch_ * 0.5f}, {cw_ * 0.5f, ch_ * 0.5f}, cr_);
    // Turns the distance into pixels and ramps over one pixel: a point exactly on the edge counts
    // half, and one half a pixel further in counts fully.
    return std::clamp(0.5f - d * scale_, 0.0f, 1.0f);
}

// Replaces the previous clip, as only one is held at a time. The rectangle is in drawing units and
// affects later drawing only.
void Canvas::clipRoundRect(float x, float y, float w, float h, float radius) {
    clip_ = true;
    cx_ = x;
    cy_ = y;
    cw_ = w;
    ch_ = h;
    cr_ = radius;
}

void Canvas::blendPixel(int x, int y, glm::vec4 c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    // The clip is tested at the pixel's centre, converted back to drawing units.
    if (clip_)
        coverage *=
            clipCoverage({(static_cast<float>(x) + 0.5f) / scale_, (static_cast<float>(y) + 0.5f) / scale_});
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    blendOver(&px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4], c, a);
}

// Blends one row of coverage bytes in a single colour, starting at pixel x. Fully covered pixels
// of an opaque colour are copied, and the rest go through blendPixel().
void Canvas::blendRow(int x, int y, const uint8_t* coverage, int n, glm::vec4 c) {
    if (y < 0 || y >= h_) return;
    uint8_t solid[4] = {0, 0, 0, 0};
    // An active clip rules out the copy, since it may lower the coverage of any pixel.
    const bool opaque = !clip_ && std::clamp(c.a, 0.0f, 1.0f) >= 1.0f;
    // Blending over zeros at full alpha gives the very bytes that blendPixel() would write, so
    // both paths agree.
    if (opaque) blendOver(solid, c, 1.0f);
    // Limits the run to the canvas while keeping it aligned with the coverage array: with x = -3
    // the first index used is 3.
    const int from = std::max(0, -x), to = std::min(n, w_ - x);
    uint8_t* row = &px_[static_cast<size_t>(y) * static_cast<size_t>(w_) * 4];
    for (int i = from; i < to; ++i) {
        const uint8_t cov = coverage[i];
        if (cov == 0) continue;
        if (opaque && cov == 255)
            std::copy(solid, solid + 4, row + (x + i) * 4);
        else
            blendPixel(x + i, y, c, static_cast<float>(cov) / 255.0f);
    }
}

void Canvas::blendOver(uint8_t* d, glm::vec4 c, float a) {
    // Source-over with premultiplied storage.
    const float keep = 1.0f - a;
    const float src[4] = {c.r * a, c.g * a, c.b * a, a};
    for (int k = 0; k < 4; ++k) {
        const float v = src[k] * 255.0f + static_cast<float>(d[k]) * keep;
        // Adding 0.5 rounds to nearest. White at alpha 0.5 over opaque black stores 128 in each
        // colour channel and 255 in alpha.
        d[k] = static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    }
}

// Overwrites every pixel, ignoring the clip and what was there. The components are expected in 0
// to 1, because they are converted to bytes without clamping.
void Canvas::clear(glm::vec4 c) {
    const uint8_t v[4] = {static_cast<uint8_t>(std::lround(c.r * c.a * 255)),
                          static_cast<uint8_t>(std::lround(c.g * c.a * 255)),
                          static_cast<uint8_t>(std::lround(c.b * c.a * 255)),
                          static_cast<uint8_t>(std::lround(c.a * 255))};
    for (size_t i = 0; i < px_.size(); i += 4)
        for (int k = 0; k < 4; ++k) px_[i + k] = v[k];
}

namespace sdf {

// Measures from a rectangle shrunk by the radius and then subtracts the radius. For half sizes
// (10, 5), radius 2 and a point 12 to the right of the centre, q is (4, -3) and the distance is 4
// - 2 = 2.
float roundRect(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    // A radius larger than the shorter half side would turn the inner rectangle inside out.
    radius = std::min(radius, std::min(half.x, half.y));
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float l2 = glm::dot(ba, ba);
    // Clamping to 0..1 makes points past either end measure to that end point. A segment of no
    // length acts as a point.
    const float h = l2 > 0 ? std::clamp(glm::dot(pa, ba) / l2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

float polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    const size_t n = v.size();
    // Too few corners count as very far away, so nothing is inside.
    if (n < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i by one, beginning at the last corner, so the closing edge is handled first.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const float l2 = glm::dot(e, e);
        const glm::vec2 b = w - e * (l2 > 0 ? std::clamp(glm::dot(w, e) / l2, 0.0f, 1.0f) : 0.0f);
        // d holds the squared distance until the end, which saves a square root per edge.
        d = std::min(d, glm::dot(b, b));
        // Each edge crossed by a horizontal ray from p flips the sign, and the two combined tests
        // cover rising and falling edges. An odd number of flips leaves it negative, meaning
        // inside, so concave outlines work too.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

}  // namespace sdf

void Canvas::rect(float x, float y, float w, float h, const Paint& p) {
    roundRect(x, y, w, h, 0, p);
}

void Canvas::roundRect(float x, float y, float w, float h, float r, const Paint& p, float soften) {
    const glm::vec2 c{x + w * 0.5f, y + h * 0.5f}, half{w * 0.5f, h * 0.5f};
    // The box grows by soften on every side to leave room for the faded rim.
    fillDistance(
        {x - soften, y - soften, x + w + soften, y + h + soften},
        [&](glm::vec2 q) { return sdf::roundRect(q, c, half, r); }, p, soften);
}

void Canvas::roundRectStroke(float x, float y, float w, float h, float r, float width, const Paint& p) {
    const glm::vec2 c{x + w * 0.5f, y + h * 0.5f}, half{w * 0.5f, h * 0.5f};
    const float hw = width * 0.5f;
    fillDistance(
        {x - hw, y - hw, x + w + hw, y + h + hw},
        [&](glm::vec2 q) { return std::abs(sdf::roundRect(q, c, half, r)) - hw; }, p);
}

void Canvas::circle(glm::vec2 c, float r, const Paint& p, float soften) {
    fillDistance(
        {c.x - r - soften, c.y - r - soften, c.x + r + soften, c.y + r + soften},
        [&](glm::vec2 q) { return glm::length(q - c) - r; }, p, soften);
}

void Canvas::ring(glm::vec2 c, float r, float width, const Paint& p) {
    const float hw = width * 0.5f;
    fillDistance(
        {c.x - r - hw, c.y - r - hw, c.x + r + hw, c.y + r + hw},
        [&](glm::vec2 q) { return std::abs(glm::length(q - c) - r) - hw; }, p);
}

void Canvas::arc(glm::vec2 c, float r, float width, float a0, float a1, const Paint& p) {
    const float hw = width * 0.5f;
    // The arc covers the span between the two angles whichever comes first.
    if (a1 < a0) std::swap(a0, a1);
    const float mid = (a0 + a1) * 0.5f, span = (a1 - a0) * 0.5f;
    const glm::vec2 e0 = c + r * glm::vec2(std::cos(a0), std::sin(a0));
    const glm::vec2 e1 = c + r * glm::vec2(std::cos(a1), std::sin(a1));
    fillDistance(
        {c.x - r - hw, c.y - r - hw, c.x + r + hw, c.y + r + hw},
        [&](glm::vec2 q) {
            const glm::vec2 d = q - c;
            // Measuring the angle from the middle of the arc and wrapping it to half a turn either
            // way makes one comparison with span enough, even where atan2 jumps from pi to -pi.
            float ang = std::atan2(d.y, d.x) - mid;
            while (ang > 3.14159265f) ang -= 6.2831853f;
            while (ang < -3.14159265f) ang += 6.2831853f;
            if (std::abs(ang) <= span) return std::abs(glm::length(d) - r) - hw;
            // Beyond the span the nearest part is one of the two end points, which gives the arc
            // round ends.
            return std::min(glm::length(q - e0), glm::length(q - e1)) - hw;
        },
        p);
}

void Canvas::ellipse(glm::vec2 c, glm::vec2 radii, const Paint& p, float soften) {
    fillDistance(
        {c.x - radii.x - soften, c.y - radii.y - soften, c.x + radii.x + soften, c.y + radii.y + soften},
        [&](glm::vec2 q) {
            // A good-enough distance for gently squashed ellipses: scale by the smaller radius.
            const glm::vec2 n = (q - c) / radii;
            // k is 1 on the outline. The estimate is exact for a circle but short along the longer
            // axis: with radii (10, 5), a point 12 out along x yields 1 instead of 2.
            const float k = glm::length(n);
            return (k - 1.0f) * std::min(radii.x, radii.y);
        },
        p, soften);
}

void Canvas::line(glm::vec2 a, glm::vec2 b, float width, const Paint& p) {
    const float hw = width * 0.5f;
    // Every point within half the width of the segment is inside, so the ends are round and reach
    // past a and b.
    fillDistance(
        {std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hw, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hw},
        [&](glm::vec2 q) { return sdf::segment(q, a, b) - hw; }, p);
}

void Canvas::polyline(const std::vector<glm::vec2>& pts, float width, const Paint& p) {
    if (pts.size() < 2) return;
    // Starts inside out, so the first point sets all four sides.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto& v : pts)
        b = {std::min(b.x0, v.x), std::min(b.y0, v.y), std::max(b.x1, v.x), std::max(b.y1, v.y)};
    const float hw = width * 0.5f;
    b = {b.x0 - hw, b.y0 - hw, b.x1 + hw, b.y1 + hw};
    fillDistance(
        b,
        [&](glm::vec2 q) {
            float d = 1e9f;
            // The minimum over the segments makes the path one shape, whereas separate line()
            // calls would blend twice at the joints in a translucent paint. The cost per sample
            // grows with the number of points.
            for (size_t i = 1; i < pts.size(); ++i) d = std::min(d, sdf::segment(q, pts[i - 1], pts[i]));
            return d - hw;
        },
        p);
}

void Canvas::polygon(const std::vector<glm::vec2>& pts, const Paint& p, float soften) {
    if (pts.size() < 3) return;
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto& v : pts)
        b = {std::min(b.x0, v.x), std::min(b.y0, v.y), std::max(b.x1, v.x), std::max(b.y1, v.y)};
    // Distances come from sdf::polygon, so the outline closes itself and the first point need not
    // be repeated.
    fillDistance(
        {b.x0 - soften, b.y0 - soften, b.x1 + soften, b.y1 + soften},
        [&](glm::vec2 q) { return sdf::polygon(q, pts); }, p, soften);
}

void Canvas::roundPolygon(const std::vector<glm::vec2>& pts, float radius, const Paint& p) {
    if (pts.size() < 3) return;
    // Pull the corners in along their bisectors by the radius, then grow the distance back.
    std::vector<glm::vec2> inner(pts.size());
    glm::vec2 centre{0.0f};
    for (auto& v : pts) centre += v;
    centre /= static_cast<float>(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        const glm::vec2 d = centre - pts[i];
        const float l = glm::length(d);
        // Each corner moves 1.5 radii toward the average of the corners, or onto that average if
        // it is closer than this.
        inner[i] = l > radius * 1.5f ? pts[i] + d / l * radius * 1.5f : centre;
    }
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto& v : pts)
        b = {std::min(b.x0, v.x), std::min(b.y0, v.y), std::max(b.x1, v.x), std::max(b.y1, v.y)};
    // Growing by 0.75 radius rounds the corners. For a square with radius 2 the corners move 3
    // along the diagonal, about 2.12 per axis, and growing by 1.5 leaves the sides about 0.62
    // inside the original ones.
    fillDistance(
        b, [&](glm::vec2 q) { return sdf::polygon(q, inner) - radius * 0.75f; }, p);
}

}  // namespace br
