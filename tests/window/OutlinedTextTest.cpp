// A thickly outlined text drawn through its kept picture looks as the same text drawn copy by copy
// straight onto the screen (within the rounding of 8-bit blending, a few levels in 255), on desktop
// OpenGL and OpenGL ES, in the frame the picture is made and in later frames that reuse it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/picture/FontFace.h"
#include "platform/window/SpriteBatch.h"
#include "platform/window/TextDrawer.h"
#include "support/GlChildCheck.h"

namespace br {
namespace {

constexpr int kW = 800, kH = 240;

// A busy backdrop (coloured panels the outline crosses), then the title as the menu shows it.
std::vector<uint8_t> drawTitle(SpriteBatch& batch, TextDrawer& text) {
    glClearColor(0.3f, 0.6f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    batch.begin(kW, kH, nullptr);
    for (int i = 0; i < 6; ++i)
        batch.roundRect(
            {40.0f + 120.0f * static_cast<float>(i), 30, 100, 180}, 20,
            {0.2f * static_cast<float>(i % 3), 0.8f, 0.3f, 0.5f + 0.1f * static_cast<float>(i % 4)});
    ScreenTextStyle title;
    title.size = 132;
    title.bold = true;
    title.colour = {0.95f, 0.7f, 0.24f, 1};
    title.outline = 10;
    title.outlineColour = {0.17f, 0.17f, 0.17f, 1};
    text.draw(batch, "Bus Ride", {-100, 20, 1000, 200}, title);
    ScreenTextStyle sub;
    sub.size = 34;
    sub.bold = true;
    sub.outline = 4;
    text.draw(batch, "Every stop counts", {50, 170, 700, 60}, sub);
    batch.end();
    text.releaseRetired();
    return brtest::readPixels(kW, kH);
}

// 0 when the pictures match the copies, 1 when not, 2 without a GL context or font.
int compareOutlines(bool es) {
    return brtest::inOffscreenWindow(es, "outline", kW, kH, [] {
        SpriteBatch batch;
        std::string error;
        if (!batch.ready(error)) std::fprintf(stderr, "%s\n", error.c_str());
        TextDrawer copies, kept;
        copies.keepOutlinedPictures(false);
        const std::vector<uint8_t> want = drawTitle(batch, copies);
        const std::vector<uint8_t> first = drawTitle(batch, kept), later = drawTitle(batch, kept);
        int worst = 0;
        size_t dark = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            worst = std::max({worst, std::abs(want[i] - first[i]), std::abs(want[i] - later[i])});
            if (i % 4 == 0 && want[i] < 60 && want[i + 1] < 60 && want[i + 2] < 60) ++dark;
        }
        // The outline must be there for the comparison to mean anything.
        if (worst > 6 || dark < 5000) {
            std::fprintf(stderr, "worst difference %d, outline pixels %zu\n", worst, dark);
            return 1;
        }
        return 0;
    });
}

TEST(OutlinedText, KeptPictureLooksAsTheCopiesDrawnStraightOnTheScreen) {
    brtest::expectOnDesktopAndEsGl(compareOutlines);
}

}  // namespace
}  // namespace br
