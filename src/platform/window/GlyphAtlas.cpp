#include "platform/window/GlyphAtlas.h"

#include <algorithm>

#include "platform/content/picture/FontFace.h"

namespace br {

namespace {

std::vector<uint8_t> coverageAsRgba(const std::vector<uint8_t>& coverage) {
    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i)
        for (size_t c = 0; c < 4; ++c) rgba[i * 4 + c] = coverage[i];
    return rgba;
}

}  // namespace

GlyphAtlas::GlyphAtlas(const FontFace& face, int px)
    : face_(face),
      px_(px),
      size_(px > 72   ? 2048
            : px > 36 ? 1024
                      : 512) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Coverage reads as premultiplied white, like every other picture of the 2D pass: it is stored in
    // all four channels, since WebGL has no texture swizzle.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_, size_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    std::vector<uint8_t> zero(static_cast<size_t>(size_) * static_cast<size_t>(size_) * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size_, size_, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
    useLinearClampSampling();
}

GlyphAtlas::~GlyphAtlas() {
    glDeleteTextures(1, &texture_);
}

const AtlasGlyph* GlyphAtlas::glyph(uint32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    if (missing_.count(cp)) return nullptr;
    const GlyphBitmap g = face_.glyph(face_.hasGlyph(cp) ? cp : '?', static_cast<float>(px_));
    if (penX_ + g.width + 1 >= size_) {
        penX_ = 1;
        penY_ += rowH_ + 1;
        rowH_ = 0;
    }
    if (penY_ + g.height + 1 >= size_) {
        missing_[cp] = true;
        return nullptr;
    }
    if (g.width > 0 && g.height > 0) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        const std::vector<uint8_t> rgba = coverageAsRgba(g.coverage);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
    }
    const float s = static_cast<float>(size_);
    AtlasGlyph a{static_cast<float>(penX_) / s,
                 static_cast<float>(penY_) / s,
                 static_cast<float>(penX_ + g.width) / s,
                 static_cast<float>(penY_ + g.height) / s,
                 g.width,
                 g.height,
                 g.xoff,
                 g.yoff,
                 face_.advance(face_.hasGlyph(cp) ? cp : '?', static_cast<float>(px_))};
    penX_ += g.width + 1;
    rowH_ = std::max(rowH_, g.height);
    return &(glyphs_[cp] = a);
}

GlyphAtlas& GlyphAtlases::get(bool bold, int px) {
    px = std::clamp(px, 4, 256);
    const auto key = std::make_pair(bold, px);
    lastUse_[key] = ++clock_;
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return *it->second;
    // Tweened text sizes could make many atlases: keep the sixteen used last.
    while (atlases_.size() >= 16) {
        auto oldest = std::min_element(lastUse_.begin(), lastUse_.end(), [&](const auto& a, const auto& b) {
            return (atlases_.count(a.first) ? a.second : UINT64_MAX) <
                   (atlases_.count(b.first) ? b.second : UINT64_MAX);
        });
        atlases_.erase(oldest->first);
        lastUse_.erase(oldest);
    }
    auto& slot = atlases_[key];
    slot = std::make_unique<GlyphAtlas>(font(bold), px);
    return *slot;
}

}  // namespace br
