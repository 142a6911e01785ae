#pragma once
// Glyphs of one face at one pixel size, packed into a single-channel GL texture on first use (shelf
// packing). The texture starts small and doubles when a glyph no longer fits, up to a side that
// depends on the pixel size.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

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
    // `startSide`: the texture's first side in pixels (0: chosen from the pixel size).
    GlyphAtlas(const FontFace& face, int pixelSize, int startSide = 0);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // nullptr when the atlas is full at its largest (the glyph is then skipped). A glyph that
    // makes the atlas grow moves every glyph: earlier pointers stay valid and read the new place.
    const AtlasGlyph* glyph(uint32_t codepoint);
    // Coverage in the red channel only.
    GLuint texture() const { return texture_; }
    int side() const { return size_; }
    int maxSide() const { return maxSize_; }
    int pixelSize() const { return px_; }
    const FontFace& face() const { return face_; }
    // Textures left behind by growing: quads queued before the growth still read them, so they
    // go only once those have been drawn.
    void releaseRetired();

    // The largest side for a pixel size, and the side an atlas of that size starts at.
    static int maxSideFor(int pixelSize);
    static int startSideFor(int pixelSize);

private:
    void makeTexture(int side);
    // Packs a glyph at the pen; false when it does not fit.
    bool place(uint32_t codepoint, AtlasGlyph& out);
    bool grow();

    const FontFace& face_;
    int px_;
    int size_;
    int maxSize_;
    GLuint texture_ = 0;
    std::vector<GLuint> retired_;
    int penX_ = 1, penY_ = 1, rowH_ = 0;
    std::unordered_map<uint32_t, AtlasGlyph> glyphs_;
    std::vector<uint32_t> order_;  // code points in the order they were packed
    std::unordered_map<uint32_t, bool> missing_;
};

// Atlases by face and size, the least recently used dropped past a limit.
class GlyphAtlases {
public:
    GlyphAtlas& get(bool bold, int pixelSize);
    // Once everything queued has been drawn: frees textures that were replaced or dropped.
    void releaseRetired();

private:
    std::map<std::pair<bool, int>, std::unique_ptr<GlyphAtlas>> atlases_;
    std::map<std::pair<bool, int>, uint64_t> lastUse_;
    std::vector<std::unique_ptr<GlyphAtlas>> dropped_;
    uint64_t clock_ = 0;
};

}  // namespace br
