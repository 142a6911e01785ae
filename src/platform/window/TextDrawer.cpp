/*
 * Turns a string into textured glyph quads queued on a sprite batch. draw() picks the face and the
 * glyph atlas for the rounded size, splits the text into lines and finds where each one starts;
 * line() then walks the code points and places the quads. For an outline, line() runs repeatedly
 * over the same text in the outline colour before the final pass in the text's own colour.
 */
#include "platform/window/TextDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/content/picture/FontFace.h"
#include "platform/window/SpriteBatch.h"

namespace br {

void TextDrawer::line(SpriteBatch& batch, GlyphAtlas& atlas, const std::string& text, float x, float baseline,
                      glm::vec4 colour, glm::vec2 centre, glm::vec2 scale) {
    const FontFace& f = atlas.face();
    const float px = static_cast<float>(atlas.pixelSize());
    float pen = x;
    uint32_t prev = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        if (prev) pen += f.kerning(prev, cp, px);
        const AtlasGlyph* g = atlas.glyph(cp);
        // Set before the null check, so a code point without a glyph still counts as the left
        // neighbour for kerning, though it adds no advance.
        prev = cp;
        if (!g) continue;
        if (g->width > 0) {
            // Only the quad snaps to whole pixels; the pen keeps its fraction, so rounding errors
            // don't add up along the line.
            Rect r{std::round(pen) + static_cast<float>(g->xoff),
                   std::round(baseline) + static_cast<float>(g->yoff), static_cast<float>(g->width),
                   static_cast<float>(g->height)};
            if (scale != glm::vec2(1.0f))
                r = {centre.x + (r.x - centre.x) * scale.x, centre.y + (r.y - centre.y) * scale.y,
                     r.width * scale.x, r.height * scale.y};
            batch.glyph(atlas.texture(), r, colour, {g->u0, g->v0, g->u1, g->v1});
        }
        pen += g->advance;
    }
}

void TextDrawer::draw(SpriteBatch& batch, const std::string& text, const Rect& box,
                      const ScreenTextStyle& s) {
    if (text.empty() || s.size < 1.0f || std::abs(s.scale.x) * s.size < 0.5f ||
        std::abs(s.scale.y) * s.size < 0.5f)
        return;
    const FontFace& f = font(s.bold);
    if (!f.valid()) return;
    GlyphAtlas& atlas = atlases_.get(s.bold, static_cast<int>(std::lround(s.size)));
    const float px = static_cast<float>(atlas.pixelSize());
    const auto lines =
        s.wrap ? wrapText(f, text, px, std::max(box.width, px)) : std::vector<std::string>{text};
    const float lh = f.lineHeight(px);
    const float total = lh * static_cast<float>(lines.size());
    // Centres the block: in a box 100 high, two lines of 30 start 20 below its top, and the ascent
    // leads from there to the first baseline.
    float baseline = box.y + (box.height - total) * 0.5f + f.ascent(px);
    const glm::vec2 centre{box.x + box.width * 0.5f, box.y + box.height * 0.5f};
    for (const std::string& l : lines) {
        const float w = f.textWidth(l, px);
        float x = box.x;
        if (s.align == TextAlign::Center)
            x = box.x + (box.width - w) * 0.5f;
        else if (s.align == TextAlign::Right)
            x = box.x + box.width - w;
        if (s.outline > 0 && s.outlineColour.a > 0) {
            // Copies on a ring no more than a pixel apart, and a second ring inside thick outlines,
            // so the outline's edge is smooth instead of scalloped.
            for (float radius : {s.outline, s.outline * 0.5f}) {
                // An inner ring under 1.5 pixels is left out: an outline of 2 gets one ring, an
                // outline of 4 gets rings of 4 and 2 with 26 and 13 copies.
                if (radius < 1.5f && radius != s.outline) continue;
                const int n = std::clamp(static_cast<int>(std::ceil(6.2831853f * radius)), 8, 48);
                for (int i = 0; i < n; ++i) {
                    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
                    line(batch, atlas, l, x + std::cos(a) * radius, baseline + std::sin(a) * radius,
                         s.outlineColour, centre, s.scale);
                }
            }
        }
        line(batch, atlas, l, x, baseline, s.colour, centre, s.scale);
        baseline += lh;
    }
}

}  // namespace br
