// The bank that makes the mixer's clips on demand: the samples are the synthesized clips', each clip
// is made once however many threads ask, and closing a busy bank neither hangs nor leaks.
#include "platform/content/sound/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "platform/content/sound/SoundClips.h"

namespace br {
namespace {

TEST(SoundBank, SixteenBitSamplesRoundAndClampAtFullScale) {
    const std::vector<float> in = {0.0f, 1.0f,  -1.0f,           2.0f,           -2.0f,
                                   0.5f, -0.5f, 1.0f / 32767.0f, 0.4f / 32767.0f};
    const std::vector<int16_t> want = {0, 32767, -32767, 32767, -32767, 16384, -16384, 1, 0};
    EXPECT_EQ(toPcm16(in), want);
}

TEST(SoundBank, ClipsAreTheSynthesizedOnesAndUnknownNamesHaveNone) {
    SoundBank bank(22050);
    for (const char* name : {"click", "crash", "engine_idle"}) {
        SCOPED_TRACE(name);
        const SoundClip made = synthesizeClip(name, 22050);
        const PcmClip* c = bank.get(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->samples, toPcm16(made.samples));
        EXPECT_EQ(c->loops, made.loops);
        EXPECT_EQ(c->rate, 22050);
        EXPECT_EQ(bank.get(name), c) << "a clip stays in place";
    }
    for (const char* name : {"no_such_clip", "", "Click"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SoundBank::known(name));
        EXPECT_EQ(bank.get(name), nullptr);
        EXPECT_EQ(bank.ifReady(name), nullptr);
    }
    EXPECT_EQ(bank.synthesized(), 3);
}

// The worker and several callers race for the same clips: each is made exactly once and every caller
// gets the same one.
TEST(SoundBank, EachClipIsMadeOnceWhoeverAsksFirst) {
    SoundBank bank(22050);
    const std::vector<std::string> names = {"click", "crash", "doors_open", "engine_idle", "level_fail"};
    bank.prefetch(names);
    std::vector<std::vector<const PcmClip*>> seen(4);
    std::vector<std::thread> callers;
    for (size_t t = 0; t < seen.size(); ++t)
        callers.emplace_back([&, t] {
            // Each caller walks the names from another place, so some find the worker on a clip.
            for (size_t i = 0; i < names.size(); ++i)
                seen[t].push_back(bank.get(names[(i + t) % names.size()]));
        });
    for (auto& c : callers) c.join();
    for (size_t t = 0; t < seen.size(); ++t)
        for (size_t i = 0; i < names.size(); ++i) {
            const PcmClip* c = seen[t][i];
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c, bank.get(names[(i + t) % names.size()]));
        }
    EXPECT_EQ(bank.synthesized(), static_cast<int>(names.size()));
}

// A loop asked for before it is ready is queued first for the worker and still made only once.
TEST(SoundBank, AClipAskedForEarlyIsMadeOnce) {
    SoundBank bank(22050);
    const PcmClip* early = bank.ifReady("engine_accel");
    const PcmClip* c = bank.get("engine_accel");
    ASSERT_NE(c, nullptr);
    if (early != nullptr) {
        EXPECT_EQ(early, c);
    }
    EXPECT_TRUE(c->loops);
    EXPECT_EQ(bank.ifReady("engine_accel"), c);
    EXPECT_EQ(bank.synthesized(), 1);
}

TEST(SoundBank, ClosingWithWorkQueuedStopsPromptly) {
    for (int i = 0; i < 3; ++i) {
        SoundBank bank(22050);
        bank.prefetch(soundClipNames());
        bank.ifReady("music_level");
    }
}

}  // namespace
}  // namespace br
