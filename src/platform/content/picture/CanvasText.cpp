/*
 * Draws UTF-8 strings as anti-aliased glyphs blended into a canvas. A block is wrapped and shrunk
 * to fit its box, then each line goes through drawTextLine, which turns the alignment into a left
 * edge and lays down the outline before the fill. drawGlyphs does the pixel work, turning design
 * units into canvas pixels once at its start. With no valid face nothing is drawn, and a block
 * reports the size it was given.
 */
#include "platform/content/picture/CanvasText.h"

#include <cmath>

#include "platform/content/picture/FontFace.h"

namespace br {

// Falls back to centre for any other string, an empty or misspelt one included.
TextAlign parseTextAlign(const std::string& s) {
    if (s == "left") return TextAlign::Left;
    if (s == "right") return TextAlign::Right;
    return TextAlign::Center;
}

namespace {

void drawGlyphs(Canvas& c, const FontFace& f, const std::vector<uint32_t>& cps, float left, float baseline,
                float px, const Paint& fill, glm::vec2 offset) {
    const float scale = c.scale();
    const float pxSize = px * scale;  // glyphs are rasterised at the canvas's pixel size
    float pen = (left + offset.x) * scale;
    const float base = (baseline + offset.y) * scale;
    uint32_t prev = 0;
    for (uint32_t cp : cps) {
        if (prev) pen += f.kerning(prev, cp, pxSize);
        // The whole part of the pen places the bitmap and the fraction goes to the rasteriser.
        // floor keeps the fraction within 0..1 left of the canvas too: -0.25 gives -1 and 0.75,
        // where a cast would give 0 and -0.25.
        const float fl = std::floor(pen);
        const GlyphBitmap g = f.glyph(cp, pxSize, pen - fl);
        const int ox = static_cast<int>(fl) + g.xoff;
        // The baseline snaps to a whole pixel row, so the glyphs of a line stay level.
        const int oy = static_cast<int>(std::lround(base)) + g.yoff;
        const bool rows = fill.constantAlongRows();
        for (int y = 0; y < g.height; ++y) {
            const uint8_t* line = g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
            if (rows) {
                // One sample at the row's first pixel serves the whole row. Pixel centres are
                // divided by scale because paints are defined in design units.
                const glm::vec4 colour = fill.at(
                    {(static_cast<float>(ox) + 0.5f) / scale, (static_cast<float>(oy + y) + 0.5f) / scale});
                c.blendRow(ox, oy + y, line, g.width, colour);
                continue;
            }
            for (int x = 0; x < g.width; ++x) {
                const uint8_t cov = g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) +
                                               static_cast<size_t>(x)];
                if (!cov) continue;
                const glm::vec2 p{(static_cast<float>(ox + x) + 0.5f) / scale,
                                  (static_cast<float>(oy + y) + 0.5f) / scale};
                c.blendPixel(ox + x, oy + y, fill.at(p), static_cast<float>(cov) / 255.0f);
            }
        }
        pen += f.advance(cp, pxSize);
        prev = cp;
    }
}

}  // namespace

void drawTextLine(Canvas& c, const std::string& text, float x, float baseline, const TextStyle& s) {
    const FontFace& f = font(s.bold);
    if (!f.valid() || text.empty()) return;
    const float w = f.textWidth(text, s.size);
    float left = x;
    if (s.align == TextAlign::Center)
        left = x - w * 0.5f;
    else if (s.align == TextAlign::Right)
        left = x - w;
    const auto cps = decodeUtf8(text);
    if (s.outline > 0) {
        // A ring of offset copies makes a clean outline at these sizes.
        const int n = 16;
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / n;
            drawGlyphs(c, f, cps, left, baseline, s.size, Paint(s.outlineColour),
                       {std::cos(a) * s.outline, std::sin(a) * s.outline});
        }
    }
    drawGlyphs(c, f, cps, left, baseline, s.size, s.fill, {0, 0});
}

float drawTextBlock(Canvas& c, const std::string& text, Box box, TextStyle s) {
    const FontFace& f = font(s.bold);
    if (!f.valid()) return s.size;
    const float width = box.x1 - box.x0, height = box.y1 - box.y0;
    const float start = s.size;
    std::vector<std::string> lines;
    // Wraps afresh at each size, since smaller text breaks elsewhere. The half-size test follows
    // the 0.92 steps, so the ninth shrink is the last, at about 0.47 of the start; text that still
    // does not fit is drawn anyway.
    for (;;) {
        lines = wrapText(f, text, s.size, width);
        float widest = 0;
        for (auto& l : lines) widest = std::max(widest, f.textWidth(l, s.size));
        const float h = static_cast<float>(lines.size()) * f.lineHeight(s.size) * s.lineSpacing;
        if ((h <= height && widest <= width) || s.size <= start * 0.5f) break;
        s.size *= 0.92f;
    }
    const float lh = f.lineHeight(s.size) * s.lineSpacing;
    const float total = static_cast<float>(lines.size()) * lh;
    // Centres the block, then each line within its spaced height. For a 100 high box, two lines of
    // height 20 and spacing 1.1, lh is 22 and total 44, so the first baseline is 28 + 1 + ascent
    // below the box's top.
    float y = box.y0 + (height - total) * 0.5f + (lh - f.lineHeight(s.size)) * 0.5f + f.ascent(s.size);
    const float x = s.align == TextAlign::Left    ? box.x0
                    : s.align == TextAlign::Right ? box.x1
                                                  : (box.x0 + box.x1) * 0.5f;
    for (auto& l : lines) {
        drawTextLine(c, l, x, y, s);
        y += lh;
    }
    return s.size;
}

}  // namespace br
