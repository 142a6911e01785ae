#include "platform/window/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "platform/content/picture/FontFace.h"

namespace br {

int GlyphAtlas::maxSideFor(int px) {
    return px > 72 ? 2048 : px > 36 ? 1024 : 512;
}

int GlyphAtlas::startSideFor(int px) {
    // Room for about eight glyphs (a clock's digits); most texts need one or two growths at most.
    const double cell = static_cast<double>(px) * 1.25 + 1.0;
    const int wanted = static_cast<int>(std::ceil(std::sqrt(8.0) * cell));
    int side = 64;
    while (side < wanted) side *= 2;
    return std::min(side, maxSideFor(px));
}

GlyphAtlas::GlyphAtlas(const FontFace& face, int px, int startSide)
    : face_(face),
      px_(px),
      size_(startSide > 0 ? std::min(startSide, maxSideFor(px)) : startSideFor(px)),
      maxSize_(maxSideFor(px)) {
    makeTexture(size_);
}

GlyphAtlas::~GlyphAtlas() {
    releaseRetired();
    glDeleteTextures(1, &texture_);
}

void GlyphAtlas::makeTexture(int side) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // One byte of coverage a texel (a quarter of RGBA): the sprite shader reads it from red, which
    // works alike on desktop OpenGL and on OpenGL ES / WebGL, neither of which needs a swizzle then.
    // Cleared, since linear sampling at a glyph's edge reads its neighbours.
    const std::vector<uint8_t> zero(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    useLinearClampSampling();
}

void GlyphAtlas::releaseRetired() {
    if (retired_.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(retired_.size()), retired_.data());
    retired_.clear();
}

bool GlyphAtlas::place(uint32_t cp, AtlasGlyph& out) {
    const uint32_t shown = face_.hasGlyph(cp) ? cp : '?';
    const GlyphBitmap g = face_.glyph(shown, static_cast<float>(px_));
    int x = penX_, y = penY_, rowH = rowH_;
    if (x + g.width + 1 >= size_) {
        x = 1;
        y += rowH + 1;
        rowH = 0;
    }
    if (y + g.height + 1 >= size_) return false;
    if (g.width > 0 && g.height > 0) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE,
                        g.coverage.data());
    }
    const float s = static_cast<float>(size_);
    out = {static_cast<float>(x) / s,
           static_cast<float>(y) / s,
           static_cast<float>(x + g.width) / s,
           static_cast<float>(y + g.height) / s,
           g.width,
           g.height,
           g.xoff,
           g.yoff,
           face_.advance(shown, static_cast<float>(px_))};
    penX_ = x + g.width + 1;
    penY_ = y;
    rowH_ = std::max(rowH, g.height);
    return true;
}

bool GlyphAtlas::grow() {
    while (size_ < maxSize_) {
        // A new texture, so that quads already queued with the old one still draw right.
        retired_.push_back(texture_);
        size_ *= 2;
        makeTexture(size_);
        penX_ = penY_ = 1;
        rowH_ = 0;
        bool all = true;
        for (uint32_t cp : order_)
            if (!place(cp, glyphs_[cp])) {
                all = false;
                break;
            }
        if (all) return true;
    }
    return false;
}

const AtlasGlyph* GlyphAtlas::glyph(uint32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    if (missing_.count(cp)) return nullptr;
    AtlasGlyph a{};
    if (!place(cp, a) && !(grow() && place(cp, a))) {
        missing_[cp] = true;
        return nullptr;
    }
    order_.push_back(cp);
    return &(glyphs_[cp] = a);
}

GlyphAtlas& GlyphAtlases::get(bool bold, int px) {
    px = std::clamp(px, 4, 256);
    const auto key = std::make_pair(bold, px);
    lastUse_[key] = ++clock_;
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return *it->second;
    // Tweened text sizes could make many atlases: keep the sixteen used last. A dropped one waits
    // for the queued quads that may still read it.
    while (atlases_.size() >= 16) {
        auto oldest = std::min_element(lastUse_.begin(), lastUse_.end(), [&](const auto& a, const auto& b) {
            return (atlases_.count(a.first) ? a.second : UINT64_MAX) <
                   (atlases_.count(b.first) ? b.second : UINT64_MAX);
        });
        dropped_.push_back(std::move(atlases_[oldest->first]));
        atlases_.erase(oldest->first);
        lastUse_.erase(oldest);
    }
    auto& slot = atlases_[key];
    slot = std::make_unique<GlyphAtlas>(font(bold), px);
    return *slot;
}

void GlyphAtlases::releaseRetired() {
    dropped_.clear();
    for (auto& [key, atlas] : atlases_) atlas->releaseRetired();
}

}  // namespace br
