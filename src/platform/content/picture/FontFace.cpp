/*
 * Loads a font file into memory and answers metric, kerning and glyph questions through
 * stb_truetype, turning font units into pixels at each call. The constructor settles once whether
 * the face is usable; an unusable one still answers, with sizes in proportion to `px`, zero
 * kerning and empty bitmaps, so layout can go on. Text is measured by decoding UTF-8 and summing
 * advances and kerning, and wrapping relies on that measure. The regular and bold faces are shared
 * by the whole process.
 */
#include "platform/content/picture/FontFace.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/Ref.h"

namespace br {

struct FontFace::Impl {
    // `info` keeps a pointer into these bytes, so they must stay unchanged for as long as the face
    // is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitsAscent = 0, unitsDescent = 0, unitsGap = 0;
};

FontFace::FontFace(const std::string& path) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl_->data.empty()) return;
    // Index 0 takes the first font of a collection; a negative offset means the data is no font.
    const int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) return;
    int a, d, g;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    impl_->unitsAscent = static_cast<float>(a);
    impl_->unitsDescent = static_cast<float>(d);
    impl_->unitsGap = static_cast<float>(g);
    valid_ = true;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
FontFace::~FontFace() = default;

float FontFace::ascent(float px) const {
    return valid_ ? impl_->unitsAscent * stbtt_ScaleForPixelHeight(&impl_->info, px) : px * 0.8f;
}
float FontFace::lineHeight(float px) const {
    if (!valid_) return px * 1.2f;
    const float s = stbtt_ScaleForPixelHeight(&impl_->info, px);
    // Descent is negative below the baseline, so subtracting it adds its depth: 1900, -500 and gap
    // 0 make 2400 units. The scale maps ascent minus descent to `px`, so only the gap makes a line
    // taller than `px`.
    return (impl_->unitsAscent - impl_->unitsDescent + impl_->unitsGap) * s;
}

float FontFace::advance(uint32_t cp, float px) const {
    if (!valid_) return px * 0.5f;
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
    return static_cast<float>(adv) * stbtt_ScaleForPixelHeight(&impl_->info, px);
}

float FontFace::kerning(uint32_t a, uint32_t b, float px) const {
    if (!valid_) return 0;
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           stbtt_ScaleForPixelHeight(&impl_->info, px);
}

float FontFace::textWidth(const std::string& utf8, float px) const {
    float w = 0, best = 0;
    uint32_t prev = 0;
    for (uint32_t cp : decodeUtf8(utf8)) {
        // A line break banks the width so far and clears `prev`, so no kerning reaches across
        // lines; widths 30 and 50 give 50.
        if (cp == '\n') {
            best = std::max(best, w);
            w = 0;
            prev = 0;
            continue;
        }
        if (prev) w += kerning(prev, cp, px);
        w += advance(cp, px);
        prev = cp;
    }
    return std::max(best, w);
}

bool FontFace::hasGlyph(uint32_t cp) const {
    // Glyph 0 is the font's missing-glyph shape.
    return valid_ && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

GlyphBitmap FontFace::glyph(uint32_t cp, float px, float subX) const {
    GlyphBitmap g;
    if (!valid_) return g;
    const float s = stbtt_ScaleForPixelHeight(&impl_->info, px);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&impl_->info, static_cast<int>(cp), s, s, subX, 0, &x0, &y0, &x1,
                                        &y1);
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.xoff = x0;
    g.yoff = y0;
    // A space has an empty box: the offsets are set but `coverage` stays empty.
    if (g.width == 0 || g.height == 0) return g;
    g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
    // Scale and shift must match those of the box above, or the glyph would not fit the buffer;
    // the stride equals the width.
    stbtt_MakeCodepointBitmapSubpixel(&impl_->info, g.coverage.data(), g.width, g.height, g.width, s, s, subX,
                                      0, static_cast<int>(cp));
    return g;
}

namespace {

// Tries the directories in order and keeps the first valid face, which is never freed, so the
// reference stays good.
FontFace& loadFace(const char* file) {
    static const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                 "/usr/share/fonts/TTF/", "/usr/local/share/fonts/"};
    for (const char* d : dirs) {
        auto* f = new FontFace(std::string(d) + file);
        if (f->valid()) return *f;  // kept for the whole run
        delete f;
    }
    log(std::string("font ") + file + " not found: texts are not drawn (install fonts-dejavu-core)");
    return *new FontFace("");
}

}  // namespace

FontFace& regularFont() {
    // The static runs the search, and its log line on failure, only once.
    static FontFace& f = loadFace("DejaVuSans.ttf");
    return f;
}

FontFace& boldFont() {
    static FontFace& f = loadFace("DejaVuSans-Bold.ttf");
    return f;
}

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80)
            cp = c;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, extra = 3;
        else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= s.size()) {
                ok = false;
                break;
            }
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so what follows is read afresh: C3 41 gives U+FFFD, then
            // 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::vector<std::string> wrapText(const FontFace& f, const std::string& text, float px, float maxWidth) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string para;
    while (std::getline(paragraphs, para, '\n')) {
        std::istringstream words(para);
        std::string word, line;
        bool any = false;
        // Reading by words drops leading spaces and folds runs of them into one.
        while (words >> word) {
            const std::string candidate = line.empty() ? word : line + " " + word;
            // The check needs a non-empty line, so a word wider than `maxWidth` gets its own line
            // uncut.
            if (!line.empty() && f.textWidth(candidate, px) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            any = true;
        }
        // A blank paragraph keeps its place as an empty line.
        lines.push_back(any ? line : std::string());
    }
    // Empty text still yields one line.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace br
