// The game's mixer: where a spatial voice is heard, what the game's pause holds, how stopping fades,
// that one-shots end, and that the limiter keeps the sum under its ceiling.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioMixer.h"

namespace br {
namespace {

// Plays sine clips made in memory through the mixer and judges the stereo samples that come out by
// their level and peak. A voice is named by the address of a local int, whose value plays no part.
// Time passes only as frames are mixed, 4800 of them being 0.1 s, so every mix moves the playing
// voices on and the order of calls decides what each check hears.
constexpr int kRate = 48000;

// Amplitude 1 is full 16-bit scale and must not be exceeded, or the cast overflows; 0.25 peaks
// near 8192. A clip that loops needs a whole number of cycles to join without a step, as 440 Hz
// over 1 s does.
PcmClip sine(float hz, float amplitude, float seconds, bool loops) {
    PcmClip c;
    c.rate = kRate;
    c.loops = loops;
    c.samples.resize(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = static_cast<int16_t>(
            std::lround(amplitude * 32767.0f * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate)));
    return c;
}

struct Levels {
    double left = 0, right = 0, peak = 0;
};

// Returns the root mean square of each ear and the peak over both. Samples are interleaved, frame
// i at 2i and 2i + 1. The frame count must be above zero because it divides the sums; some callers
// drop the result and only want time to pass.
Levels mixFor(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.mix(out.data(), frames);
    Levels l;
    for (int i = 0; i < frames; ++i) {
        l.left += out[static_cast<size_t>(i) * 2] * out[static_cast<size_t>(i) * 2];
        l.right += out[static_cast<size_t>(i) * 2 + 1] * out[static_cast<size_t>(i) * 2 + 1];
        l.peak = std::max<double>(l.peak, std::max(std::abs(out[static_cast<size_t>(i) * 2]),
                                                   std::abs(out[static_cast<size_t>(i) * 2 + 1])));
    }
    l.left = std::sqrt(l.left / frames);
    l.right = std::sqrt(l.right / frames);
    return l;
}

TEST(AudioMixer, ASpatialVoiceIsHeardFromWhereItStands) {
    const PcmClip tone = sine(440, 0.25f, 1, true);
    VoiceSettings s;
    s.loop = true;
    s.spatial = true;
    s.minDistance = 5;
    s.maxDistance = 50;
    const struct {
        const char* where;
        glm::vec3 at;
        // An upper bound of 1e9 stands for no limit. The silent row never uses its bounds, since
        // its ratio would be 0 / 0.
        double minRatio, maxRatio;  // right / left
        bool heard;
    } cases[] = {
        {"on the listener's right", {12, 0, 0}, 2.0, 1e9, true},
        {"on the listener's left", {-12, 0, 0}, 0, 0.5, true},
        {"straight ahead", {0, 0, 12}, 0.95, 1.05, true},
        {"beyond its far distance", {0, 0, 60}, 0, 1e9, false},
    };
    double nearLevel = 0;
    for (const auto& c : cases) {
        AudioMixer m(kRate);
        m.setListener({0, 0, 0}, {1, 0, 0});
        int voice = 0;
        m.play(&voice, &tone, s);
        m.setPosition(&voice, c.at);
        const Levels l = mixFor(m, 4800);
        if (!c.heard) {
            EXPECT_EQ(l.left + l.right, 0) << c.where;
            continue;
        }
        EXPECT_GE(l.right / l.left, c.minRatio) << c.where;
        EXPECT_LE(l.right / l.left, c.maxRatio) << c.where;
        // Keeps the loudest of the audible cases, all 12 units away, for the voice at 3 units to
        // beat by half.
        nearLevel = std::max(nearLevel, l.left + l.right);
    }
    // Closer is louder; inside its near distance it plays at its own volume, as it does without a listener.
    AudioMixer m(kRate);
    int voice = 0;
    m.play(&voice, &tone, s);
    const Levels unplaced = mixFor(m, 4800);
    m.setListener({0, 0, 0}, {1, 0, 0});
    m.setPosition(&voice, {0, 0, 3});
    const Levels close = mixFor(m, 4800);
    EXPECT_NEAR(close.left, unplaced.left, unplaced.left * 0.05);
    EXPECT_GT(close.left + close.right, nearLevel * 1.5);
}

TEST(AudioMixer, ThePauseHoldsTheGamesVoicesWhereTheyAreAndNotThoseThatIgnoreIt) {
    const PcmClip tone = sine(300, 0.25f, 0.5f, false);
    // Both mixers play the same clip, but only one is paused; the other shows what the next block
    // should hold.
    AudioMixer held(kRate), straight(kRate);
    int game = 0, menu = 0;
    VoiceSettings onTop;
    onTop.ignorePause = true;
    held.play(&game, &tone, {});
    straight.play(&game, &tone, {});
    std::vector<float> a(2000), b(2000);
    held.mix(a.data(), 1000);
    straight.mix(b.data(), 1000);
    held.setGamePaused(true);
    held.play(&menu, &tone, onTop);
    EXPECT_GT(mixFor(held, 1000).peak, 0.1) << "the menu's voice plays on";
    held.stop(&menu);
    mixFor(held, 1000);  // its fade
    EXPECT_EQ(mixFor(held, 1000).peak, 0) << "the game's voice is held";
    EXPECT_TRUE(held.isPlaying(&game));
    held.setGamePaused(false);
    held.mix(a.data(), 1000);
    straight.mix(b.data(), 1000);
    // The paused mixer ran 3000 extra frames. Had the game's voice moved on with them, it would be
    // 18.75 cycles ahead at 300 Hz and the blocks would differ.
    EXPECT_EQ(a, b) << "it goes on where it was";
}

TEST(AudioMixer, VoicesEndFadeOutWhenStoppedAndTheSumStaysUnderTheCeiling) {
    const PcmClip shortTone = sine(500, 0.5f, 0.01f, false), loud = sine(200, 0.9f, 1, true);
    AudioMixer m(kRate);
    int once = 0, a = 0, b = 0;
    m.play(&once, &shortTone, {});
    // The clip lasts 480 frames, so this runs well past its end.
    mixFor(m, 960);
    EXPECT_FALSE(m.isPlaying(&once)) << "a one-shot ends with its clip";
    VoiceSettings loop;
    loop.loop = true;
    m.play(&a, &loud, loop);
    m.play(&b, &loud, loop);  // together twice full scale
    const Levels sum = mixFor(m, 9600);
    EXPECT_LE(sum.peak, 0.795);
    EXPECT_GT(sum.peak, 0.7);
    m.stop(&a);
    m.stop(&b);
    // A stopped voice counts as no longer playing at once, although its fade is still to be mixed.
    EXPECT_FALSE(m.isPlaying(&a));
    std::vector<float> fade(2 * 480);
    m.mix(fade.data(), 480);
    EXPECT_LT(std::abs(fade[fade.size() - 2]), 0.01f) << "faded to nothing by the block's end";
    // Left samples of frames 10, 20 and 30. Zero crossings at 200 Hz lie 120 frames apart, so the
    // three cannot all fall on one.
    EXPECT_GT(std::abs(fade[20]) + std::abs(fade[40]) + std::abs(fade[60]), 0.01f) << "not cut off";
    EXPECT_EQ(mixFor(m, 480).peak, 0);
    // Finished voices are dropped from the mixer, not merely silent.
    EXPECT_EQ(m.voices(), 0);
}

}  // namespace
}  // namespace br
