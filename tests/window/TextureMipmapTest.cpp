// Mipmap levels of scene textures, made on the CPU: means in linear light, alpha as stored, sides
// halved down to one pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "platform/window/GpuTextureCache.h"

namespace br {
namespace {

std::vector<uint8_t> pixels(int w, int h, const std::vector<std::array<uint8_t, 4>>& pattern) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        for (uint8_t v : pattern[static_cast<size_t>(i) % pattern.size()]) px.push_back(v);
    return px;
}

TEST(TextureMipmaps, HalvingAveragesInLinearLightAndKeepsFlatColours) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<std::array<uint8_t, 4>> pattern;  // repeated over the pixels, row by row
        int nw, nh;
        std::array<uint8_t, 4> first;  // the first pixel of the next level
        int tolerance;
    };
    const Case cases[] = {
        {"black", 4, 4, {{0, 0, 0, 255}}, 2, 2, {0, 0, 0, 255}, 0},
        {"white", 4, 4, {{255, 255, 255, 255}}, 2, 2, {255, 255, 255, 255}, 0},
        {"flat colour", 4, 2, {{200, 120, 37, 255}}, 2, 1, {200, 120, 37, 255}, 1},
        {"dark flat colour", 2, 2, {{12, 5, 30, 255}}, 1, 1, {12, 5, 30, 255}, 1},
        // Black and white stripes are half the light: sRGB 188, not 128.
        {"black and white", 4, 4, {{0, 0, 0, 255}, {255, 255, 255, 255}}, 2, 2, {188, 188, 188, 255}, 1},
        {"alpha averaged as stored", 2, 2, {{90, 90, 90, 0}, {90, 90, 90, 255}}, 1, 1, {90, 90, 90, 128}, 1},
        {"odd sides", 3, 5, {{40, 80, 160, 255}}, 1, 2, {40, 80, 160, 255}, 1},
        {"one pixel wide", 1, 8, {{255, 0, 0, 255}}, 1, 4, {255, 0, 0, 255}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int nw = 0, nh = 0;
        const auto out = GpuTextureCache::halveSrgb(pixels(c.w, c.h, c.pattern), c.w, c.h, nw, nh);
        EXPECT_EQ(nw, c.nw);
        EXPECT_EQ(nh, c.nh);
        ASSERT_EQ(out.size(), static_cast<size_t>(nw * nh * 4));
        for (int k = 0; k < 4; ++k)
            EXPECT_LE(std::abs(out[static_cast<size_t>(k)] - c.first[static_cast<size_t>(k)]), c.tolerance)
                << k;
    }
}

TEST(TextureMipmaps, LevelsGoDownToOnePixel) {
    int w = 40, h = 6, levels = 1;
    std::vector<uint8_t> px = pixels(w, h, {{10, 200, 90, 255}});
    while (w > 1 || h > 1) {
        int nw = 0, nh = 0;
        px = GpuTextureCache::halveSrgb(px, w, h, nw, nh);
        EXPECT_TRUE((nw == std::max(1, w / 2)) && (nh == std::max(1, h / 2)));
        w = nw;
        h = nh;
        ++levels;
    }
    EXPECT_EQ(levels, 6);  // 40x6, 20x3, 10x1, 5x1, 2x1, 1x1
    EXPECT_LE(std::abs(px[1] - 200), 1);
}

}  // namespace
}  // namespace br
