// Text drawn from a glyph atlas that starts small and grows while a line is being queued looks
// exactly like the same text from an atlas that was large from the start, on desktop OpenGL and on
// OpenGL ES alike (the atlas holds coverage in one channel; the old texture of a growth must live
// until the quads queued with it are drawn).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/picture/FontFace.h"
#include "platform/window/GlyphAtlas.h"
#include "platform/window/SpriteBatch.h"
#include "support/GlChildCheck.h"

namespace br {
namespace {

constexpr int kW = 640, kH = 96;

// The line in white on black, twice (the second pass reads glyphs packed by the first), from an
// atlas whose texture starts `startSide` pixels wide; `grewTo` is its side at the end.
std::vector<uint8_t> drawLine(const std::string& text, int startSide, int& grewTo) {
    GlyphAtlas atlas(boldFont(), 40, startSide);
    SpriteBatch batch;
    std::string error;
    if (!batch.ready(error)) return {};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    batch.begin(kW, kH, nullptr);
    for (float baseline : {40.0f, 88.0f}) {
        float pen = 8;
        for (uint32_t cp : decodeUtf8(text)) {
            const AtlasGlyph* g = atlas.glyph(cp);
            if (!g) continue;
            batch.glyph(atlas.texture(),
                        {pen + static_cast<float>(g->xoff), baseline + static_cast<float>(g->yoff),
                         static_cast<float>(g->width), static_cast<float>(g->height)},
                        glm::vec4(1.0f), {g->u0, g->v0, g->u1, g->v1});
            pen += g->advance;
        }
    }
    batch.end();
    atlas.releaseRetired();
    grewTo = atlas.side();
    return brtest::readPixels(kW, kH);
}

// 0 when both atlases draw the same lit picture, 1 when not, 2 without a GL context or font.
int compareAtlases(bool es) {
    return brtest::inOffscreenWindow(es, "atlas", kW, kH, [] {
        const std::string text = "Bus Ride 0123456789 STOP km/h";
        int small = 0, large = 0;
        const std::vector<uint8_t> grown = drawLine(text, 64, small);
        const std::vector<uint8_t> whole = drawLine(text, GlyphAtlas::maxSideFor(40), large);
        size_t lit = 0;
        for (size_t i = 0; i < whole.size(); i += 4) lit += whole[i] > 128 ? 1 : 0;
        if (small <= 64 || grown.empty() || grown != whole || lit < 2000) {
            std::fprintf(stderr, "grew to %d, lit %zu, same %d\n", small, lit, grown == whole ? 1 : 0);
            return 1;
        }
        return 0;
    });
}

TEST(GlyphAtlas, GrowingWhileALineIsQueuedDrawsAsALargeAtlasDoes) {
    brtest::expectOnDesktopAndEsGl(compareAtlases);
}

TEST(GlyphAtlas, StartsSmallAndNeverPastTheLargestSide) {
    for (int px : {8, 24, 40, 56, 80, 256}) {
        SCOPED_TRACE(px);
        const int start = GlyphAtlas::startSideFor(px);
        EXPECT_LE(start, GlyphAtlas::maxSideFor(px));
        EXPECT_LE(start * start, 64 * px * px);  // far below the largest side's area
        EXPECT_GE(start, 2 * px);                // yet wide enough for a few glyphs in a row
    }
}

}  // namespace
}  // namespace br
