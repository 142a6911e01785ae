// Colour rules of the screen and the scene's light settings from the scene file.
#include <gtest/gtest.h>

#include "platform/core/MathUtil.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/SceneLighting.h"
#include "platform/window/TintMath.h"

namespace br {
namespace {

TEST(ScreenLook, ClassicTintShowsHalfGreyUnchangedAndDarkensBelow) {
    const glm::vec4 texel{0.8f, 0.4f, 0.2f, 1.0f};
    // The result is texel times tint times two, channel by channel, so a tint of 0.5 multiplies by
    // exactly 1 and alpha passes through as well.
    const glm::vec4 same = applyClassicTint(texel, {0.5f, 0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(same[i], texel[i]);
    // For the tint of 0.4, red is 0.8 x 0.4 x 2 = 0.64 and alpha is 1.0 x 0.4 x 2 = 0.8; at 0.2
    // the same sums give 0.32 and 0.4.
    const glm::vec4 rest = applyClassicTint(texel, {0.4f, 0.4f, 0.4f, 0.4f});
    const glm::vec4 pressed = applyClassicTint(texel, {0.2f, 0.2f, 0.2f, 0.2f});
    EXPECT_FLOAT_EQ(rest.r, 0.64f);
    EXPECT_FLOAT_EQ(rest.a, 0.8f);
    EXPECT_LT(pressed.r, rest.r);  // a pressed control reads darker than one at rest
    EXPECT_LT(pressed.a, rest.a);
    // Above half the picture brightens, clamped to white and opaque.
    const glm::vec4 bright = applyClassicTint(texel, {1, 1, 1, 1});
    // Red would reach 1.6 and is cut to 1, while green, 0.4 x 2 = 0.8, stays under the limit and
    // shows the doubling unclamped.
    EXPECT_FLOAT_EQ(bright.r, 1.0f);
    EXPECT_FLOAT_EQ(bright.g, 0.8f);
    EXPECT_FLOAT_EQ(bright.a, 1.0f);
    // The negative red product is held at 0 rather than passed on, so the whole result equals zero
    // exactly.
    EXPECT_EQ(applyClassicTint(texel, {-1, 0, 0, 0}), glm::vec4(0));
}

TEST(ScreenLook, BottomLeftRectanglesFlipToTopLeft) {
    // Only y changes: the screen height less the old bottom edge and the rectangle's own height,
    // 800 - 20 - 50 = 730, gives the top edge measured from above.
    const Rect r = flipToTopLeft(Rect{10, 20, 100, 50}, 800);
    EXPECT_EQ(r, (Rect{10, 730, 100, 50}));
}

TEST(ScreenLook, PicturesArePaintedAtTheNextScaleStep) {
    // Scales round up, not to the nearest step, so 1.01 already needs 1.5 while 1.0 and 2.0 stay
    // as they are. The ends are held: 0.1 becomes 0.5 and 9.0 becomes 4.0.
    EXPECT_EQ(GpuTextureCache::scaleStep(0.1f), 0.5f);
    EXPECT_EQ(GpuTextureCache::scaleStep(1.0f), 1.0f);
    EXPECT_EQ(GpuTextureCache::scaleStep(1.01f), 1.5f);
    EXPECT_EQ(GpuTextureCache::scaleStep(2.0f), 2.0f);
    EXPECT_EQ(GpuTextureCache::scaleStep(9.0f), 4.0f);
}

TEST(ScreenLook, SceneLightingReadsItsKeysAndKeepsDefaultsForTheRest) {
    // An empty object yields the pure defaults, which the malformed cases below are compared with.
    const SceneLighting defaults = readSceneLighting(nlohmann::json::object());
    EXPECT_NEAR(glm::length(defaults.sunDirection), 1.0f, 1e-5);
    EXPECT_LT(defaults.sunDirection.y, 0);  // sunlight comes down
    EXPECT_EQ(defaults.fogColor, defaults.skyHorizon);

    const SceneLighting l = readSceneLighting({{"sunDirection", {0, -2, 0}},
                                               {"sunColor", "#FF0000"},
                                               {"ambient", {0.1, 0.2, 0.3}},
                                               {"skyHorizon", "#000000"},
                                               {"fogStart", 20},
                                               {"fogEnd", 200},
                                               {"shadows", false},
                                               {"shadowDistance", 9999}});
    // The direction is brought to unit length, so {0, -2, 0} reads back as {0, -1, 0}.
    EXPECT_EQ(l.sunDirection, glm::vec3(0, -1, 0));
    EXPECT_EQ(l.sunColor, glm::vec3(1, 0, 0));
    EXPECT_NEAR(l.ambient.g, 0.2f, 1e-6);
    EXPECT_EQ(l.fogColor, glm::vec3(0));  // fog follows the horizon unless given
    EXPECT_EQ(l.fogStart, 20);
    EXPECT_EQ(l.fogEnd, 200);
    EXPECT_FALSE(l.shadows);
    // The 9999 asked for is capped at 500.
    EXPECT_EQ(l.shadowDistance, 500);

    // Malformed values keep the defaults.
    const SceneLighting bad =
        readSceneLighting({{"sunDirection", {0, 0, 0}}, {"sunColor", "red"}, {"fogDensity", "thick"}});
    // A zero vector has no direction to normalise, so it counts as malformed although it is three
    // numbers.
    EXPECT_EQ(bad.sunDirection, defaults.sunDirection);
    EXPECT_EQ(bad.sunColor, defaults.sunColor);
    EXPECT_EQ(bad.fogDensity, defaults.fogDensity);
    EXPECT_EQ(readSceneLighting(nlohmann::json("sunny")).skyTop, defaults.skyTop);
}

// Lamps and headlights light the ground at night: by default when the sun is weak, or as the
// scene says.
TEST(ScreenLook, SceneLightsAreOnAtNightUnlessTheSceneSaysOtherwise) {
    // An explicit boolean wins over the sun's strength in both directions; without one, 0.45
    // counts as weak and 1.05 as strong, and an empty scene falls on the strong side.
    const struct {
        nlohmann::json env;
        bool lights;
    } cases[] = {
        {nlohmann::json::object(), false},
        {{{"sunIntensity", 1.05}}, false},
        {{{"sunIntensity", 0.45}}, true},
        {{{"sunIntensity", 0.45}, {"lights", false}}, false},
        {{{"sunIntensity", 1.0}, {"lights", true}}, true},
        {{{"sunIntensity", 0.45}, {"lights", "bright"}}, true},  // malformed: the default
    };
    for (const auto& c : cases) EXPECT_EQ(readSceneLighting(c.env).lights, c.lights) << c.env.dump();
}

}  // namespace
}  // namespace br
