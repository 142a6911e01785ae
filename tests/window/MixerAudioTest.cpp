// The mixer plays, stops and pitches voices and follows the listener's volume.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/window/MixerAudio.h"

namespace br {
namespace {

TEST(Sound, MixerPlaysStopsAndFollowsPitchAndListenerVolume) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto mixer = MixerAudio::open(why);
    if (!mixer) GTEST_SKIP() << why;
    int engineVoice = 0, clickVoice = 0;
    mixer->play(&engineVoice, "engine_accel", true, 0.8f, 1.0f);
    mixer->play(&clickVoice, "click", false, 1.0f, 1.0f);
    EXPECT_TRUE(mixer->isPlaying(&engineVoice));
    EXPECT_TRUE(mixer->isPlaying(&clickVoice));
    EXPECT_EQ(mixer->channelsInUse(), 2);
    mixer->setVoice(&engineVoice, 0.5f, 1.6f);  // the bus speeds up
    // The click is 50 ms long; the loop goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    mixer->update();
    EXPECT_FALSE(mixer->isPlaying(&clickVoice));
    EXPECT_TRUE(mixer->isPlaying(&engineVoice));
    // Muting silences every channel; unmuting restores the voice's own volume.
    mixer->setListenerVolume(0);
    int muted = 0;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) {
            EXPECT_EQ(Mix_Volume(ch, -1), 0);
            ++muted;
        }
    EXPECT_EQ(muted, 1);
    mixer->setListenerVolume(1);
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        if (Mix_Playing(ch)) {
            EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);  // the voice's own 0.5
        }
    }
    // Playing a voice again restarts it on one channel, not two.
    mixer->play(&engineVoice, "engine_accel", true, 0.8f, 1.0f);
    EXPECT_EQ(mixer->channelsInUse(), 1);
    mixer->stop(&engineVoice);
    EXPECT_FALSE(mixer->isPlaying(&engineVoice));
    mixer->stop(&engineVoice);  // twice is harmless
    // Unknown clips are ignored (with a log line).
    mixer->play(&clickVoice, "no_such_clip", false, 1, 1);
    EXPECT_FALSE(mixer->isPlaying(&clickVoice));
    unsetenv("SDL_AUDIODRIVER");
}

// A level's long loop is made when first played: its voice starts at once and sounds as soon as the
// clip is ready, without the game waiting for it.
TEST(Sound, ALoopPlayedBeforeItsClipIsMadeSoundsOnceItIs) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto mixer = MixerAudio::open(why);
    if (!mixer) GTEST_SKIP() << why;
    static std::atomic<long long> loudness{0};
    loudness = 0;
    Mix_SetPostMix(
        [](void*, Uint8* stream, int len) {
            const auto* s = reinterpret_cast<const int16_t*>(stream);
            long long sum = 0;
            for (int i = 0; i < len / 2; ++i) sum += std::abs(s[i]);
            loudness += sum;
        },
        nullptr);
    int voice = 0;
    mixer->play(&voice, "ambience_sea", true, 1.0f, 1.0f);  // not made ahead of time
    EXPECT_TRUE(mixer->isPlaying(&voice));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (loudness.load() == 0 && std::chrono::steady_clock::now() < until) {
        mixer->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_GT(loudness.load(), 0) << "the loop stayed silent";
    EXPECT_TRUE(mixer->isPlaying(&voice));
    mixer->stop(&voice);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace br
