#pragma once
// Glyphs of one face at one pixel size, packed into a GL texture on first use (shelf packing).
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/window/GlApi.h"

namespace br {

class FontFace;

struct AtlasGlyph {
    float u0, v0, u1, v1;  // in the atlas
    int width, height, xoff, yoff;
    float advance;
};

class GlyphAtlas {
public:
    GlyphAtlas(const FontFace& face, int pixelSize);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // nullptr when the atlas is full (the glyph is then skipped).
    const AtlasGlyph* glyph(uint32_t codepoint);
    GLuint texture() const { return texture_; }
    int pixelSize() const { return px_; }
    const FontFace& face() const { return face_; }

private:
    const FontFace& face_;
    int px_;
    int size_;
    GLuint texture_ = 0;
    int penX_ = 1, penY_ = 1, rowH_ = 0;
    std::unordered_map<uint32_t, AtlasGlyph> glyphs_;
    std::unordered_map<uint32_t, bool> missing_;
};

// Atlases by face and size, the least recently used dropped past a limit.
class GlyphAtlases {
public:
    GlyphAtlas& get(bool bold, int pixelSize);

private:
    std::map<std::pair<bool, int>, std::unique_ptr<GlyphAtlas>> atlases_;
    std::map<std::pair<bool, int>, uint64_t> lastUse_;
    uint64_t clock_ = 0;
};

}  // namespace br
