/*
 * Lays text out as glyph quads and hands them to the sprite batch. draw places the lines in the
 * box and calls line for each outline copy and then for the letters, so that the quads lie in
 * painting order. Texts with many outline copies go through layer, which finds or paints a kept
 * picture; otherwise, or if that fails, the quads go to the batch one by one. Since layer ends and
 * restarts the batch, draw must be called between the batch's begin and end. releaseRetired
 * advances the clock by which unused pictures are dropped.
 */
#include "platform/window/TextDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/content/picture/FontFace.h"
#include "platform/window/SpriteBatch.h"

namespace br {

namespace {
// Outlines with at least this many copies of the letters are drawn through a kept picture.
constexpr int kLayerCopies = 24;
// A kept picture not drawn for this many passes (two a frame) is let go.
constexpr uint64_t kLayerIdlePasses = 120;

// Decides whether a kept picture still fits, so each style field that changes the look must be
// compared here; one left out would let an outdated picture be shown.
bool sameStyle(const ScreenTextStyle& a, const ScreenTextStyle& b) {
    return a.size == b.size && a.bold == b.bold && a.colour == b.colour && a.align == b.align &&
           a.outline == b.outline && a.outlineColour == b.outlineColour && a.wrap == b.wrap &&
           a.scale == b.scale;
}
bool sameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

// Deletes GL objects, so the GL context must still be current here.
TextDrawer::~TextDrawer() {
    for (Layer& l : layers_) {
        glDeleteFramebuffers(1, &l.fbo);
        glDeleteTextures(1, &l.texture);
    }
}

// Appends one quad per visible glyph, walking a pen along the baseline. Only the quad's position
// is rounded; the pen keeps its fraction, so errors don't add up. From 10.4, an advance of 8 and
// kerning of -0.7 lead to 17.7, drawn at 18; counting on from the rounded 10 would give 17.
void TextDrawer::line(std::vector<Quad>& out, GlyphAtlas& atlas, const std::string& text, float x,
                      float baseline, glm::vec4 colour, glm::vec2 centre, glm::vec2 scale) {
    const FontFace& f = atlas.face();
    const float px = static_cast<float>(atlas.pixelSize());
    float pen = x;
    uint32_t prev = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        if (prev) pen += f.kerning(prev, cp, px);
        const AtlasGlyph* g = atlas.glyph(cp);
        prev = cp;
        // A character without a glyph takes no advance, but it still counts as the previous one
        // for kerning.
        if (!g) continue;
        // A glyph without width, such as a space, only moves the pen.
        if (g->width > 0) {
            Rect r{std::round(pen) + static_cast<float>(g->xoff),
                   std::round(baseline) + static_cast<float>(g->yoff), static_cast<float>(g->width),
                   static_cast<float>(g->height)};
            if (scale != glm::vec2(1.0f))
                r = {centre.x + (r.x - centre.x) * scale.x, centre.y + (r.y - centre.y) * scale.y,
                     r.width * scale.x, r.height * scale.y};
            out.push_back({r, colour, {g->u0, g->v0, g->u1, g->v1}});
        }
        pen += g->advance;
    }
}

void TextDrawer::draw(SpriteBatch& batch, const std::string& text, const Rect& box,
                      const ScreenTextStyle& s) {
    // Nothing is drawn for text whose scaled size is under half a pixel. The absolute value lets
    // negative factors through.
    if (text.empty() || s.size < 1.0f || std::abs(s.scale.x) * s.size < 0.5f ||
        std::abs(s.scale.y) * s.size < 0.5f)
        return;
    const FontFace& f = font(s.bold);
    if (!f.valid()) return;
    GlyphAtlas& atlas = atlases_.get(s.bold, static_cast<int>(std::lround(s.size)));
    const float px = static_cast<float>(atlas.pixelSize());
    // The wrap width is at least one font size, so a box of no width still gives wrapText a
    // positive one.
    const auto lines =
        s.wrap ? wrapText(f, text, px, std::max(box.width, px)) : std::vector<std::string>{text};
    const float lh = f.lineHeight(px);
    const float total = lh * static_cast<float>(lines.size());
    // Two lines of 30 in a box 80 high at y = 100 start at 110, and the baseline lies one ascent
    // below that. Text taller than the box sticks out equally above and below.
    float baseline = box.y + (box.height - total) * 0.5f + f.ascent(px);
    const glm::vec2 centre{box.x + box.width * 0.5f, box.y + box.height * 0.5f};
    std::vector<Quad> quads;
    int copies = 0;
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
                // The inner ring is left out for outlines under 3 pixels; the outer one is always
                // drawn.
                if (radius < 1.5f && radius != s.outline) continue;
                // The circumference in pixels, rounded up, within 8 to 48. An outline of 4 gives
                // 26 copies plus 13 on the inner ring, 39 in all. An outline of 2 gives 13, so it
                // takes two lines to reach kLayerCopies.
                const int n = std::clamp(static_cast<int>(std::ceil(6.2831853f * radius)), 8, 48);
                copies += n;
                for (int i = 0; i < n; ++i) {
                    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
                    line(quads, atlas, l, x + std::cos(a) * radius, baseline + std::sin(a) * radius,
                         s.outlineColour, centre, s.scale);
                }
            }
        }
        line(quads, atlas, l, x, baseline, s.colour, centre, s.scale);
        baseline += lh;
    }
    // A text that grows or shrinks (an animation) changes every frame: not worth a picture.
    if (layersOn_ && copies >= kLayerCopies && s.scale == glm::vec2(1.0f) && !quads.empty())
        if (const Layer* l = layer(batch, atlas.texture(), text, box, s, quads)) {
            // The picture's first row is its bottom one, as the framebuffer drew it.
            batch.image(l->texture, l->at, glm::vec4(1.0f), {0, 1, 1, 0});
            return;
        }
    for (const Quad& q : quads) batch.glyph(atlas.texture(), q.r, q.colour, q.uv);
}

// Returns the picture for this text, or null when its size can't be a texture or the framebuffer
// is incomplete. quads must not be empty, as the bounds start from the first one. The pointer
// leads into layers_, so it holds only until that vector next changes.
const TextDrawer::Layer* TextDrawer::layer(SpriteBatch& batch, GLuint atlas, const std::string& text,
                                           const Rect& box, const ScreenTextStyle& s,
                                           const std::vector<Quad>& quads) {
    for (Layer& l : layers_)
        if (l.atlas == atlas && l.text == text && sameRect(l.box, box) && sameStyle(l.style, s)) {
            // Being found counts as being drawn and restarts the idle count.
            l.lastUse = clock_;
            return &l;
        }
    // Whole pixels around every quad: moved by whole pixels, each quad covers the same samples.
    float x0 = quads[0].r.x, y0 = quads[0].r.y, x1 = x0, y1 = y0;
    for (const Quad& q : quads) {
        x0 = std::min(x0, q.r.x);
        y0 = std::min(y0, q.r.y);
        x1 = std::max(x1, q.r.x + q.r.width);
        y1 = std::max(y1, q.r.y + q.r.height);
    }
    // One spare pixel on each side: quads from 10.3 to 50.6 give a picture starting at 9 and 43
    // wide, ending at 52.
    const Rect at{std::floor(x0) - 1, std::floor(y0) - 1, std::ceil(x1) - std::floor(x0) + 2,
                  std::ceil(y1) - std::floor(y0) + 2};
    const int w = static_cast<int>(at.width), h = static_cast<int>(at.height);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // Checked before any GL object is made, so there is nothing to free.
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return nullptr;

    Layer l;
    l.text = text;
    l.style = s;
    l.box = box;
    l.atlas = atlas;
    l.at = at;
    l.lastUse = clock_;
    glGenTextures(1, &l.texture);
    glBindTexture(GL_TEXTURE_2D, l.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Drawn one texel to one pixel: the nearest texel is the exact one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &l.fbo);
    GLint screenFbo = 0;
    // The target in use need not be framebuffer 0, so it is asked for and bound again later.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, l.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // What the batch holds for the screen goes there first; then the picture is drawn, clear, with
    // the same premultiplied blending, and the batch carries on with the screen.
    const int screenW = batch.width(), screenH = batch.height();
    // Read now, because begin for the picture replaces the batch's size.
    RenderStats* stats = batch.stats();
    // The completeness check left the picture's framebuffer bound; without this the quads waiting
    // for the screen would land in the picture.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
    batch.end();
    if (complete) {
        glBindFramebuffer(GL_FRAMEBUFFER, l.fbo);
        // The clear colour is global GL state, so it is put back for whoever clears next.
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        batch.begin(w, h, stats);
        // Shifted so that the picture's corner becomes the origin; at is whole pixels, so the
        // fractions stay the same.
        for (const Quad& q : quads)
            batch.glyph(atlas, {q.r.x - at.x, q.r.y - at.y, q.r.width, q.r.height}, q.colour, q.uv);
        batch.end();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
    // Done on failure too: the caller expects an open batch aimed at the screen.
    batch.begin(screenW, screenH, stats);
    if (!complete) {
        glDeleteFramebuffers(1, &l.fbo);
        glDeleteTextures(1, &l.texture);
        return nullptr;
    }
    // Layer has no destructor, so the local copy going out of scope doesn't delete the GL objects
    // the stored one now names.
    layers_.push_back(std::move(l));
    return &layers_.back();
}

void TextDrawer::releaseRetired() {
    atlases_.releaseRetired();
    // Idle time is counted in calls of this method: a picture last used at clock 10 goes when the
    // clock reaches 130.
    ++clock_;
    std::erase_if(layers_, [&](Layer& l) {
        if (clock_ - l.lastUse < kLayerIdlePasses) return false;
        glDeleteFramebuffers(1, &l.fbo);
        glDeleteTextures(1, &l.texture);
        return true;
    });
}

}  // namespace br
