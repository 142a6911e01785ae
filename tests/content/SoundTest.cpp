// The synthesized sounds: every clip the game names exists, and loops join without a jump.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/content/sound/SoundClips.h"

namespace br {
namespace {

// Every clip is synthesized at 22050 on the first call and kept in a function static, so later
// calls, from either test, read the same map instead of making the clips again.
const std::map<std::string, SoundClip>& clips() {
    static const std::map<std::string, SoundClip> all = [] {
        std::map<std::string, SoundClip> m;
        for (const auto& n : soundClipNames()) m[n] = synthesizeClip(n, 22050);
        return m;
    }();
    return all;
}

// Takes the largest absolute sample, so a swing to -0.8 counts as 0.8. A clip with no samples
// gives 0, which fails the loudness check below.
float peak(const SoundClip& c) {
    float p = 0;
    for (float s : c.samples) p = std::max(p, std::abs(s));
    return p;
}

TEST(Sound, EveryClipExistsWithItsLengthAndLoopFlag) {
    struct Case {
        const char* name;
        bool loops;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{"engine_idle", true, 0.9f, 1.1f}, {"engine_accel", true, 0.9f, 1.1f},
                          {"crash", false, 0.3f, 0.8f},      {"scrape", false, 0.2f, 0.8f},
                          {"doors_open", false, 0.8f, 2},    {"doors_close", false, 0.8f, 2},
                          {"click", false, 0.01f, 0.1f},     {"station_chime", false, 1, 3},
                          {"stop_bell", false, 0.5f, 2},     {"fuel_pump", false, 1.5f, 2.5f},
                          {"locked", false, 0.15f, 0.5f},    {"level_complete", false, 1.5f, 3},
                          {"level_fail", false, 0.8f, 2.5f}, {"car_engine", true, 0.9f, 1.1f},
                          {"chatter", true, 6, 10},          {"ambience_town", true, 8, 30},
                          {"ambience_sea", true, 8, 30},     {"ambience_hills", true, 8, 30},
                          {"ambience_night", true, 8, 30},   {"music_menu", true, 16, 30},
                          {"music_level", true, 16, 30}};
    // The loop below only visits the table's rows, so this count is what fails when a clip is
    // added without a row here.
    EXPECT_EQ(std::size(cases), soundClipNames().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // at() throws for a name that was not synthesized, so a missing clip can't pass as an
        // empty one.
        const SoundClip& s = clips().at(c.name);
        EXPECT_EQ(s.loops, c.loops);
        EXPECT_GE(s.seconds(), c.minSeconds);
        EXPECT_LE(s.seconds(), c.maxSeconds);
        EXPECT_GT(peak(s), 0.05f) << "silent";
    }
    EXPECT_TRUE(synthesizeClip("no_such_clip", 22050).samples.empty());
}

TEST(Sound, LoopsJoinWithoutAJump) {
    for (const auto& [name, c] : clips()) {
        if (!c.loops) continue;
        // The step across the seam is no bigger than the clip's usual steps.
        float largest = 0;
        // Starts at 1 because each step is measured from the sample before.
        for (size_t i = 1; i < c.samples.size(); ++i)
            largest = std::max(largest, std::abs(c.samples[i] - c.samples[i - 1]));
        // When a loop repeats, the last sample is followed by the first. A largest step of 0.02
        // allows a seam of 0.0203; the fixed 1e-4 keeps some tolerance for nearly flat clips.
        EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), largest * 1.01f + 1e-4f) << name;
    }
}

}  // namespace
}  // namespace br
