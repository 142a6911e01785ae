// What each "Quality" choice draws the 3D scene at, and what "Auto" means on each kind of device.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/SceneScale.h"
#include "platform/store/PrefsStore.h"

namespace ss = br::scenescale;

TEST(SceneScale, EachChoiceAndTheDevicesAutoDefault) {
    const ss::Device desktop{}, software{false, true, 1.0f}, phone3{true, false, 3.0f},
        phone2{true, false, 2.0f}, laptop{true, false, 1.0f};
    struct Case {
        const char* choice;
        int w, h;
        ss::Device device;
        float want;
    } cases[] = {
        {"Sharp", 2532, 1170, phone3, 1.0f},
        {"Medium", 2532, 1170, phone3, 0.75f},
        {"Fast", 1280, 800, desktop, 0.5f},
        {"Auto", 2340, 1080, desktop, 1.0f},  // a GPU draws every pixel
        {"Auto", 1280, 800, software, 1.0f},  // llvmpipe at 1280x800 stays sharp
        {"Auto", 2340, 1080, software, std::sqrt(1.1e6f / (2340.f * 1080))},  // larger: that many pixels
        {"Auto", 2532, 1170, phone3, 2.0f / 3.0f},                          // 844x390 at DPR 3: DPR 2 at most
        {"Auto", 1688, 780, phone2, 1.0f},                                  // 844x390 at DPR 2: 1.3 Mpx
        {"Auto", 2560, 1600, phone2, std::sqrt(1.5e6f / (2560.f * 1600))},  // a tablet: 1.5 Mpx at most
        {"Auto", 1280, 800, laptop, 1.0f},
        {"Auto", 16, 16, phone3, 2.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(ss::forChoice(c.choice, c.w, c.h, c.device), c.want, 1e-4f);
    }
    // Never so small that nothing is left to see.
    EXPECT_EQ(ss::forChoice("Auto", 16384, 16384, phone3), 0.25f);
}

TEST(SceneScale, TheStoredChoiceIsAutoUnlessTheGameOffersIt) {
    br::PrefsStore prefs(":memory:");
    EXPECT_EQ(ss::choice(prefs), "Auto");
    for (const char* v : {"Sharp", "Medium", "Fast", "Auto"}) {
        prefs.setString("Quality", v);
        EXPECT_EQ(ss::choice(prefs), v);
    }
    prefs.setString("Quality", "sharp");
    EXPECT_EQ(ss::choice(prefs), "Auto");
    prefs.setInt("Quality", 1);
    EXPECT_EQ(ss::choice(prefs), "Auto");
}

TEST(SceneScale, SoftwareRenderersAreKnownByName) {
    EXPECT_TRUE(ss::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(
        ss::isSoftwareRenderer("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader)"));
    EXPECT_FALSE(ss::isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}
