// The pictures drawn by code: every shipped texture paints a real picture at its design size,
// edges are anti-aliased, and unknown recipes fall back to a quiet panel.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "platform/content/picture/Canvas.h"
#include "platform/content/picture/CanvasText.h"
#include "platform/content/picture/FontFace.h"
#include "platform/content/picture/TexturePainter.h"
#include "platform/scene/Resources.h"

namespace br {
namespace {

// Filled by stats() and compared with loose thresholds, so a test can tell a real picture from an
// empty or one-colour result without a stored reference image.
struct PictureStats {
    double coverage = 0;  // share of pixels that are not transparent
    size_t colours = 0;   // distinct opaque colours (quantised)
};

// Works on straight colours, not premultiplied ones, so the same paint counts as one colour at
// different opacities. The canvas needs at least one pixel, because the share divides by the pixel
// count.
PictureStats stats(const Canvas& c) {
    PictureStats s;
    std::set<uint32_t> colours;
    const auto px = c.straight();
    size_t solid = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        // Alpha below 16 of 255, about 6 %, counts as transparent, so a faint haze adds neither
        // coverage nor colours.
        if (px[i + 3] < 16) continue;
        ++solid;
        // Keeps the top four bits of each channel, so near shades fall together: (200, 100, 50)
        // becomes 12, 6, 3 and is stored as 0xC63, as would be (207, 111, 63). This stops slight
        // shading from passing as many colours.
        colours.insert((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
    }
    s.coverage = static_cast<double>(solid) / static_cast<double>(px.size() / 4);
    s.colours = colours.size();
    return s;
}

// Lays every picture out on one sheet for a person to look at (BUSRIDE_CONTACT_SHEET=out.png).
void writeContactSheet(Resources& res, const std::string& path) {
    const int cell = 220, cols = 8;
    const auto names = res.textureNames();
    // Rounds up so that a part-filled last row still gets its space: 33 names give (33 + 7) / 8 =
    // 5 rows.
    const int rows = static_cast<int>((names.size() + cols - 1) / cols);
    std::vector<uint8_t> sheet(static_cast<size_t>(cell * cols) * static_cast<size_t>(cell * rows) * 4);
    for (size_t i = 0; i < sheet.size(); i += 4) {
        const size_t p = i / 4, x = p % static_cast<size_t>(cell * cols),
                     y = p / static_cast<size_t>(cell * cols);
        // A checkerboard of 16-pixel squares in two greys, so that transparent parts of a picture
        // can be told from painted grey.
        const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
        sheet[i] = sheet[i + 1] = sheet[i + 2] = dark ? 120 : 150;
        sheet[i + 3] = 255;
    }
    for (size_t n = 0; n < names.size(); ++n) {
        const auto t = res.texture(names[n]);
        // Fits the longer side into 196 pixels and leaves 24 for the label. A 1280 x 800 picture
        // gets a scale of about 0.153, while a 64-pixel icon is painted about three times larger.
        const float s = static_cast<float>(cell - 24) / static_cast<float>(std::max(t->width, t->height));
        Canvas c = paintTexture(*t, s);
        Canvas label(cell, 20, 1.0f);
        TextStyle st;
        st.size = 13;
        st.fill = Paint(glm::vec4(1));
        st.outline = 1.5f;
        drawTextLine(label, names[n], cell * 0.5f, 15, st);
        const int ox = static_cast<int>(n % cols) * cell, oy = static_cast<int>(n / cols) * cell;
        // Copies a canvas onto the sheet with its top left at (bx, by). Nothing here checks
        // bounds, so the caller must keep the whole canvas within the sheet.
        auto blit = [&](const Canvas& src, int bx, int by) {
            for (int y = 0; y < src.pixelHeight(); ++y)
                for (int x = 0; x < src.pixelWidth(); ++x) {
                    const glm::vec4 p = src.pixel(x, y);
                    uint8_t* d = &sheet[(static_cast<size_t>(by + y) * static_cast<size_t>(cell * cols) +
                                         static_cast<size_t>(bx + x)) *
                                        4];
                    // Mixes by the source's alpha: white at alpha 0.5 over grey 120 gives 127.5 +
                    // 60, rounded to 188. The sheet's own alpha is left at 255, so the result
                    // stays opaque.
                    for (int k = 0; k < 3; ++k)
                        d[k] = static_cast<uint8_t>(std::lround(p[k] * 255 * p.a + d[k] * (1 - p.a)));
                }
        };
        // Centres the picture in the 196 rows that start 2 below the cell's top. They end at row
        // 197 and the label starts at row 199, so the two don't overlap.
        blit(c, ox + (cell - c.pixelWidth()) / 2, oy + 2 + (cell - 24 - c.pixelHeight()) / 2);
        blit(label, ox, oy + cell - 21);
    }
    // The last argument is the length of a row in bytes: 1760 pixels of 4 bytes, with no padding
    // between rows.
    stbi_write_png(path.c_str(), cell * cols, cell * rows, 4, sheet.data(), cell * cols * 4);
}

// The names come from the resources themselves, so a newly added texture is tested without a
// change here. Painting at scale 1 makes the canvas's pixel size directly comparable with the
// design size.
TEST(PicturePainting, EveryShippedTexturePaintsAPicture) {
    Resources res(BUSRIDE_ASSETS_DIR);
    const auto names = res.textureNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto t = res.texture(name);
        // A failed ASSERT leaves the whole test, not just this round of the loop: later textures
        // go unchecked and no contact sheet is written. The EXPECT checks further down let the
        // loop go on.
        ASSERT_GT(t->width, 0);
        ASSERT_GT(t->height, 0);
        const std::string kind = t->draw.value("kind", "");
        EXPECT_TRUE(isPictureKind(kind)) << "recipe kind \"" << kind << "\" has no painter";
        Canvas c = paintTexture(*t, 1.0f);
        EXPECT_EQ(c.pixelWidth(), t->width);
        EXPECT_EQ(c.pixelHeight(), t->height);
        const PictureStats s = stats(c);
        // A needle turns over its dial about the picture's centre, so it is a thin stroke on a clear square.
        EXPECT_GT(s.coverage, kind == "speedNeedle" ? 0.01 : 0.08) << "almost empty";
        // Plain shapes (a dimming shade, a gradient) may be one colour; pictures may not.
        const bool plain = kind == "panel" || kind == "gradient" || kind == "button" || kind == "stripes";
        // The plain kinds are excused from the colour count alone; the coverage check above still
        // applies to them.
        if (!plain) {
            EXPECT_GE(s.colours, 3u) << "a flat blob, not a picture";
        }
    }
    // Runs after the loop, so the sheet is also written when EXPECT checks have failed, which is
    // when looking at the pictures helps most.
    if (const char* sheet = std::getenv("BUSRIDE_CONTACT_SHEET")) writeContactSheet(res, sheet);
}

// The strings are lookup keys and must match the asset names letter for letter, "BreakUp"
// included. EXPECT keeps the loop going, so one run lists all the names that are missing.
TEST(PicturePainting, TheGameNamesItsPicturesAsTheScenesExpect) {
    Resources res(BUSRIDE_ASSETS_DIR);
    for (const char* name :
         {"AccelUp",       "AccelDown",      "BreakUp",     "BreakDown",  "ReverseUp",  "ReverseDown",
          "SteeringWheel", "Handbrake",      "CamSymbol",   "Lock",       "Star",       "StarEmpty",
          "Board",         "ButtonPill",     "ButtonRound", "WhiteArrow", "RedArrow",   "SoundOn",
          "SoundOff",      "LoadingPicture", "HealthBar0",  "HealthBar1", "HealthBar2", "PauseIcon",
          "HomeIcon",      "RetryIcon",      "PlayIcon",    "NextIcon",   "PrevIcon",   "MoreIcon",
          "HelpPage",      "FactCard1",      "FactCard15"})
        EXPECT_NE(res.texture(name), nullptr) << name;
    // The full-screen pictures cover the design page.
    EXPECT_EQ(res.texture("LoadingPicture")->width, 1280);
    EXPECT_EQ(res.texture("LoadingPicture")->height, 800);
}

TEST(PicturePainting, PressedAndRestingPicturesDiffer) {
    Resources res(BUSRIDE_ASSETS_DIR);
    for (auto [up, down] : {std::pair{"AccelUp", "AccelDown"},
                            {"BreakUp", "BreakDown"},
                            {"ReverseUp", "ReverseDown"},
                            {"Star", "StarEmpty"},
                            {"HealthBar0", "HealthBar2"},
                            {"SoundOn", "SoundOff"}}) {
        const Canvas a = paintTexture(*res.texture(up)), b = paintTexture(*res.texture(down));
        // The loop below indexes both buffers by the length of the first, so unequal sizes must
        // stop the test here.
        ASSERT_EQ(a.premultiplied().size(), b.premultiplied().size());
        size_t differ = 0;
        for (size_t i = 0; i < a.premultiplied().size(); ++i)
            differ += a.premultiplied()[i] != b.premultiplied()[i];
        // More than 2 % of the stored values must differ: over 200 in a buffer of 10,000. A change
        // of a few edge pixels would not be visible enough to show a pressed button.
        EXPECT_GT(differ, a.premultiplied().size() / 50) << up << " vs " << down;
    }
}

TEST(PicturePainting, UnknownOrMissingRecipesPaintANeutralPanel) {
    for (const nlohmann::json& draw : {nlohmann::json::object(), nlohmann::json{{"kind", "no-such-kind"}},
                                       nlohmann::json("not an object"), nlohmann::json{{"kind", 7}}}) {
        // Built by hand instead of loaded, so the recipe reaches the painter exactly as written:
        // an empty object, an unknown kind, a bare string and a kind that is a number.
        Texture t{"X", 120, 80, draw};
        const Canvas c = paintTexture(t);
        const glm::vec4 centre = c.pixel(60, 40);
        EXPECT_GT(centre.a, 0.8f) << draw.dump();
        // Dark, bluish grey: the UI panel colour, never a magenta debug look.
        EXPECT_LT(centre.r, 0.25f);
        // Red and green must lie close together, which rules out a strongly tinted colour. Blue is
        // left free for the bluish cast.
        EXPECT_LT(std::abs(centre.r - centre.g), 0.1f);
    }
}

// Here the kinds are known but their values have the wrong type or an absurd range. The test fixes
// no particular fallback, just that painting returns and leaves something visible, so defaults may
// change without breaking it.
TEST(PicturePainting, BadRecipeValuesFallBackInsteadOfFailing) {
    for (const nlohmann::json& draw :
         {nlohmann::json{{"kind", "panel"}, {"fill", "#12"}, {"radius", "big"}},
          nlohmann::json{{"kind", "icon"}, {"icon", "no-such-icon"}, {"fill", {1, "x", 0}}},
          nlohmann::json{{"kind", "label"}, {"text", 5}},
          nlohmann::json{{"kind", "healthBar"}, {"crashes", 99}, {"of", -3}},
          nlohmann::json{{"kind", "stripes"}, {"colors", "red"}, {"width", 0}},
          nlohmann::json{{"kind", "speedometer"}, {"top", 1e9}, {"sweep", "wide"}},
          nlohmann::json{{"kind", "speedometer"}, {"top", -5}, {"sweep", 1e9}}}) {
        Texture t{"X", 64, 64, draw};
        const Canvas c = paintTexture(t);
        // 5 % of a 64 x 64 picture is about 205 pixels with an alpha of at least 16.
        EXPECT_GT(stats(c).coverage, 0.05) << draw.dump();
    }
}

TEST(Canvas, EdgesAreAntiAliasedAndAreasAreRight) {
    Canvas c(100, 100, 1.0f);
    c.circle({50, 50}, 30, Paint(glm::vec4(1)));
    // Summed alpha measures area, because an edge pixel adds just the part of it that is covered.
    // A radius of 30 should give about 2827, and the tolerance of 30 is roughly 1 % of that.
    double area = 0;
    int partial = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const float a = c.pixel(x, y).a;
            area += a;
            partial += a > 0.05f && a < 0.95f;
        }
    EXPECT_NEAR(area, 3.14159 * 30 * 30, 30.0);
    EXPECT_GT(partial, 100);  // a ring of partly covered pixels around the edge
    EXPECT_EQ(c.pixel(50, 50).a, 1.0f);
    EXPECT_EQ(c.pixel(2, 2).a, 0.0f);
}

TEST(Canvas, ScaleMultipliesPixelsNotDesign) {
    Canvas a(40, 20, 1.0f), b(40, 20, 2.5f);
    EXPECT_EQ(a.pixelWidth(), 40);
    EXPECT_EQ(b.pixelWidth(), 100);
    EXPECT_EQ(b.pixelHeight(), 50);
    b.rect(10, 5, 20, 10, Paint(glm::vec4(1, 0, 0, 1)));  // design units
    // Covers pixels 25..74 across and 12.5..37.5 down.
    EXPECT_EQ(b.pixel(23, 20).a, 0.0f);
    EXPECT_EQ(b.pixel(26, 14).a, 1.0f);
    // The centre of column 74 is at 74.5, half a pixel inside the edge at 75. That is the closest
    // a pixel can be and still be fully covered.
    EXPECT_EQ(b.pixel(74, 36).a, 1.0f);
    EXPECT_EQ(b.pixel(76, 20).a, 0.0f);
    // The top edge, 5 x 2.5 = 12.5, runs through the centre of row 12, hence a coverage of one
    // half.
    EXPECT_NEAR(b.pixel(40, 12).a, 0.5f, 0.01f);  // half of the edge row
}

TEST(Canvas, HalfTransparentPaintOverPaintComposites) {
    Canvas c(4, 4, 1.0f);
    c.clear(glm::vec4(0, 0, 1, 1));
    c.rect(0, 0, 4, 4, Paint(glm::vec4(1, 0, 0, 0.5f)));
    // Pixel (1, 1) lies far enough inside the rectangle for full coverage, so the paint's alpha
    // alone decides the mix: red 1 x 0.5, blue 1 x 0.5, alpha 0.5 + 1 x 0.5 = 1.
    const glm::vec4 p = c.pixel(1, 1);
    EXPECT_NEAR(p.r, 0.5f, 0.01f);
    EXPECT_NEAR(p.b, 0.5f, 0.01f);
    EXPECT_NEAR(p.a, 1.0f, 0.01f);
}

// Every pixel painted one at a time, as a canvas fill is defined: the reference for the runs.
template <class Sdf>
void paintEachPixel(Canvas& c, Box b, Sdf sdf, const Paint& paint, float soften = 0) {
    // The edge is the width of the soft border in design units: one pixel, or the softening if
    // that is wider. At scale 2.5 a pixel is 0.4 units.
    const float s = c.scale(), edge = std::max(1.0f / s, soften);
    // The box is grown by the edge, then cut to the canvas; x1 and y1 are exclusive. At scale 1.5
    // a box from 11 to 71 gives columns 15 to 108.
    const int x0 = std::max(0, static_cast<int>(std::floor((b.x0 - edge) * s)));
    const int y0 = std::max(0, static_cast<int>(std::floor((b.y0 - edge) * s)));
    const int x1 = std::min(c.pixelWidth(), static_cast<int>(std::ceil((b.x1 + edge) * s)) + 1);
    const int y1 = std::min(c.pixelHeight(), static_cast<int>(std::ceil((b.y1 + edge) * s)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Samples at the pixel's centre. Results are compared bit for bit, and dividing by s
            // could round differently from multiplying by 1 / s, so the form of this sum matters.
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) * (1.0f / s),
                              (static_cast<float>(y) + 0.5f) * (1.0f / s)};
            // Coverage falls from 1 to 0 across the edge width, with one half on the outline
            // itself. With an edge of 10, a point 3 units outside gets 0.5 - 0.3 = 0.2.
            const float cov = std::clamp(0.5f - sdf(p) / edge, 0.0f, 1.0f);
            if (cov > 0.0f) c.blendPixel(x, y, paint.at(p), cov);
        }
}

// Filling by runs (inside or outside known from one distance) gives exactly the pixels of painting
// each one, for opaque, translucent, gradient and clipped paints, soft edges and odd scales.
TEST(Canvas, RunsOfPixelsPaintExactlyWhatEachPixelWould) {
    // A centre off the pixel grid keeps the circle's edge from falling into neat, symmetrical
    // positions that could hide a rounding difference.
    const glm::vec2 c{41.3f, 27.9f};
    const std::vector<glm::vec2> star = {{10, 5}, {70, 12}, {45, 30}, {66, 55}, {12, 50}, {30, 28}};
    struct Shape {
        const char* name;
        Box box;
        std::function<float(glm::vec2)> sdf;
        float soften;
    };
    // Negative values are inside. The two constant shapes cover the extremes, all inside and all
    // outside, and several boxes reach past the 80 x 60 canvas to exercise the cutting. The hill's
    // value is a height difference rather than a true distance, but along a row it changes by at
    // most 6 / 9 per unit.
    const Shape shapes[] = {
        {"circle", {11, -2, 71, 58}, [&](glm::vec2 p) { return glm::length(p - c) - 30.0f; }, 0},
        {"soft circle", {1, -12, 81, 68}, [&](glm::vec2 p) { return glm::length(p - c) - 30.0f; }, 10},
        {"round rect",
         {3, 4, 77, 56},
         [](glm::vec2 p) {
             // Centre (40, 30) with half sizes 37 and 26 spans 3 to 77 and 4 to 56, the box given
             // above. A change to one needs a change to the other.
             return sdf::roundRect(p, {40, 30}, {37, 26}, 9);
         },
         0},
        {"ring",
         {6, -7, 76, 63},
         [&](glm::vec2 p) { return std::abs(glm::length(p - c) - 30.0f) - 4.0f; },
         0},
        {"polygon", {10, 5, 70, 55}, [&](glm::vec2 p) { return sdf::polygon(p, star); }, 0},
        {"hill", {0, 10, 80, 60}, [](glm::vec2 p) { return 35.0f + std::sin(p.x / 9.0f) * 6.0f - p.y; }, 0},
        {"whole canvas", {-5, -5, 90, 70}, [](glm::vec2) { return -1000.0f; }, 0},
        {"nothing", {0, 0, 80, 60}, [](glm::vec2) { return 1000.0f; }, 0},
    };
    struct Fill {
        const char* name;
        Paint paint;
        bool clip;
    };
    // The downward gradient has both ends at the same x, so its colour is constant along a row.
    // The sideways one changes from pixel to pixel and also fades to alpha 0.7.
    const Fill fills[] = {
        {"opaque", Paint(glm::vec4(0.9f, 0.3f, 0.1f, 1.0f)), false},
        {"translucent", Paint(glm::vec4(0.2f, 0.5f, 0.9f, 0.6f)), false},
        {"downward gradient", Paint::linear({0, 5}, {1, 1, 0, 1}, {0, 50}, {0, 0.4f, 1, 1}), false},
        {"sideways gradient", Paint::linear({5, 0}, {1, 1, 0, 1}, {70, 10}, {0, 0.4f, 1, 0.7f}), false},
        {"radial", Paint::radial({40, 30}, 25, {1, 1, 1, 1}, {0, 0, 0, 1}), false},
        {"opaque, clipped", Paint(glm::vec4(0.9f, 0.3f, 0.1f, 1.0f)), true},
    };
    for (const float scale : {1.0f, 1.5f, 3.0f, 0.75f})
        for (const Shape& shape : shapes)
            for (const Fill& fill : fills) {
                SCOPED_TRACE(std::string(shape.name) + ", " + fill.name + ", scale " + std::to_string(scale));
                Canvas runs(80, 60, scale), plain(80, 60, scale), each(80, 60, scale);
                // All three canvases must start out identical. The clip is set after the
                // background circle, so it limits the fill under test and not what lies beneath.
                for (Canvas* k : {&runs, &plain, &each}) {
                    k->circle({20, 20}, 15, glm::vec4(0.1f, 0.8f, 0.2f, 0.5f));  // something to blend over
                    if (fill.clip) k->clipRoundRect(8, 6, 60, 44, 12);
                }
                runs.fillDistance(shape.box, shape.sdf, fill.paint, shape.soften);
                plain.fill(shape.box, shape.sdf, fill.paint, shape.soften);
                paintEachPixel(each, shape.box, shape.sdf, fill.paint, shape.soften);
                // Exact equality, with no tolerance. Both fills are held against the
                // pixel-by-pixel reference, and the trace above names the failing combination.
                EXPECT_TRUE(runs.premultiplied() == each.premultiplied());
                EXPECT_TRUE(plain.premultiplied() == each.premultiplied());
            }
}

// Text blends its glyphs' coverage a row at a time: the same pixels as one blend per pixel, at the
// canvas's edges and under a clip too.
TEST(Canvas, ARowOfCoverageBlendsAsItsPixelsWould) {
    // Mixes zeros, stretches of full coverage and partial values, with 1 and 254 right beside the
    // extremes, where a shortcut for empty or full pixels would go wrong first.
    const std::vector<uint8_t> coverage = {0, 255, 255, 128, 1, 254, 255, 0, 64, 255, 255, 255};
    const int n = static_cast<int>(coverage.size());
    struct Case {
        const char* name;
        int x, y;
        glm::vec4 colour;
        bool clip;
    };
    // The row is 12 long and the canvas 20 x 12. Starting at -5 leaves the last seven values on
    // the canvas, starting at 14 the first six; rows -1 and 12 are the nearest ones outside.
    const Case cases[] = {
        {"opaque", 3, 4, {0.9f, 0.2f, 0.1f, 1.0f}, false},
        {"translucent", 3, 4, {0.1f, 0.4f, 0.9f, 0.45f}, false},
        {"more than opaque", 3, 4, {0.5f, 0.5f, 0.5f, 1.5f}, false},
        {"past the left edge", -5, 2, {0.9f, 0.2f, 0.1f, 1.0f}, false},
        {"past the right edge", 14, 2, {0.9f, 0.2f, 0.1f, 1.0f}, false},
        {"above the canvas", 3, -1, {0.9f, 0.2f, 0.1f, 1.0f}, false},
        {"below the canvas", 3, 12, {0.9f, 0.2f, 0.1f, 1.0f}, false},
        {"clipped", 0, 1, {0.9f, 0.2f, 0.1f, 1.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas rows(20, 12, 1.0f), each(20, 12, 1.0f);
        for (Canvas* k : {&rows, &each}) {
            k->rect(0, 0, 10, 12, glm::vec4(0.2f, 0.7f, 0.3f, 0.6f));  // something to blend over
            if (c.clip) k->clipRoundRect(1, 0, 8, 4, 3);
        }
        rows.blendRow(c.x, c.y, coverage.data(), n, c.colour);
        // The reference turns a byte into a share of 255, so 128 becomes about 0.502. It also
        // passes positions off the canvas, and so relies on blendPixel leaving those alone.
        for (int i = 0; i < n; ++i)
            if (coverage[static_cast<size_t>(i)] != 0)
                each.blendPixel(c.x + i, c.y, c.colour,
                                static_cast<float>(coverage[static_cast<size_t>(i)]) / 255.0f);
        EXPECT_TRUE(rows.premultiplied() == each.premultiplied());
    }
}

TEST(FontFace, MeasuresAndWrapsText) {
    const FontFace& f = regularFont();
    if (!f.valid()) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_GT(f.textWidth("WWW", 20), f.textWidth("iii", 20));
    // Width should grow in step with the size; the one-unit tolerance leaves room for rounding in
    // the glyph widths.
    EXPECT_NEAR(f.textWidth("ab", 40), 2 * f.textWidth("ab", 20), 1.0);
    // The limit is taken from the font itself, one unit more than the first three words need, so
    // the break before "four" doesn't depend on fixed glyph widths.
    const auto lines = wrapText(f, "one two three four five six", 20, f.textWidth("one two three", 20) + 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "one two three");
    // The empty line between two line breaks counts as a line: "a", "" and "b".
    EXPECT_EQ(wrapText(f, "a\n\nb", 20, 1000).size(), 3u);
    // A word longer than the line stays whole on its own line.
    EXPECT_EQ(wrapText(f, "supercalifragilistic", 20, 10).size(), 1u);
}

TEST(FontFace, DecodesUtf8AndReplacesBrokenBytes) {
    struct Case {
        std::string in;
        std::vector<uint32_t> out;
    };
    // C3 A9 decodes as 3 x 64 + 41 = 0xE9. A sequence cut short gives one U+FFFD per byte, so E2
    // 82 gives two, and decoding resumes right after a bad byte. The last literal is split because
    // "a" is a hex digit and would otherwise be read as part of the \xFF escape.
    for (const Case& k : std::vector<Case>{{"A\xC3\xA9", {'A', 0xE9}},
                                           {"\xE2\x82\xAC", {0x20AC}},
                                           {"\xF0\x9F\x9A\x8C", {0x1F68C}},
                                           {"\xC3", {0xFFFD}},
                                           {"\xE2\x82", {0xFFFD, 0xFFFD}},
                                           {"\xFF"
                                            "a",
                                            {0xFFFD, 'a'}}})
        EXPECT_EQ(decodeUtf8(k.in), k.out) << k.in;
}

}  // namespace
}  // namespace br
