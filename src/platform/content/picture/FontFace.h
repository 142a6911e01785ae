#pragma once
// A TrueType face (DejaVu Sans, found at run time) through stb_truetype: metrics, kerning and
// glyph coverage bitmaps, for the picture painter and the screen's glyph atlases alike.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace br {

struct GlyphBitmap {
    int width = 0, height = 0;
    int xoff = 0, yoff = 0;  // from the pen position on the baseline to the top left, pixels
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    // Loads a .ttf file; an invalid face when it cannot be read.
    explicit FontFace(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool valid() const { return valid_; }
    // Metrics at a pixel height (the em box's height), pixels.
    float ascent(float px) const;
    float lineHeight(float px) const;
    float advance(uint32_t codepoint, float px) const;
    float kerning(uint32_t a, uint32_t b, float px) const;
    float textWidth(const std::string& utf8, float px) const;
    // Coverage of one glyph, offset by a sub-pixel amount along x.
    GlyphBitmap glyph(uint32_t codepoint, float px, float subpixelX = 0.0f) const;
    bool hasGlyph(uint32_t codepoint) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool valid_ = false;
};

// The game's two faces, loaded once on first use; either may be invalid when the fonts are not
// installed (text is then skipped, with one log line).
FontFace& regularFont();
FontFace& boldFont();
inline FontFace& font(bool bold) {
    return bold ? boldFont() : regularFont();
}

// UTF-8 to code points (invalid bytes become U+FFFD).
std::vector<uint32_t> decodeUtf8(const std::string& s);
// Breaks text into lines no wider than maxWidth (explicit '\n' always breaks).
std::vector<std::string> wrapText(const FontFace& f, const std::string& text, float px, float maxWidth);

}  // namespace br
