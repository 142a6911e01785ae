// The audio device plays the game's own mixer: voices start, end and restart, the listener volume
// and a suspended output silence it, and a loop made late sounds once it is ready.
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

std::atomic<long long> loudness{0};

void listen() {
    Mix_SetPostMix(
        [](void*, Uint8* stream, int len) {
            const auto* s = reinterpret_cast<const int16_t*>(stream);
            long long sum = 0;
            for (int i = 0; i < len / 2; ++i) sum += std::abs(s[i]);
            loudness += sum;
        },
        nullptr);
}

// What the device played over the next `ms` milliseconds, after a short settling.
long long heard(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    loudness = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return loudness.load();
}

TEST(Sound, TheDevicePlaysTheGameMixerUnderListenerVolumeAndSuspension) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto mixer = MixerAudio::open(why);
    if (!mixer) GTEST_SKIP() << why;
    listen();
    int engineVoice = 0, clickVoice = 0;
    VoiceSettings loop;
    loop.loop = true;
    loop.volume = 0.8f;
    mixer->play(&engineVoice, "engine_accel", loop);
    mixer->play(&clickVoice, "click", {});
    EXPECT_TRUE(mixer->isPlaying(&engineVoice));
    EXPECT_TRUE(mixer->isPlaying(&clickVoice));
    mixer->setVoice(&engineVoice, 0.5f, 1.6f);  // the bus speeds up
    // The game's frames hand the loop its clip once the bank has made it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mixer->mixer().waiting(&engineVoice) && std::chrono::steady_clock::now() < until) {
        mixer->endFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The click is a few milliseconds long; the loop goes on.
    EXPECT_GT(heard(300), 0);
    EXPECT_FALSE(mixer->isPlaying(&clickVoice));
    EXPECT_TRUE(mixer->isPlaying(&engineVoice));
    mixer->setListenerVolume(0);
    EXPECT_EQ(heard(150), 0) << "muted";
    mixer->setListenerVolume(1);
    EXPECT_GT(heard(150), 0);
    mixer->setSuspended(true);
    EXPECT_EQ(heard(150), 0) << "suspended";
    mixer->setSuspended(false);
    EXPECT_GT(heard(150), 0);
    // Playing a voice again restarts it as one voice, not two.
    mixer->play(&engineVoice, "engine_accel", loop);
    EXPECT_EQ(mixer->mixer().voices(), 1);
    mixer->stop(&engineVoice);
    EXPECT_FALSE(mixer->isPlaying(&engineVoice));
    mixer->stop(&engineVoice);  // twice is harmless
    EXPECT_EQ(heard(100), 0);
    // Unknown clips are ignored (with a log line).
    mixer->play(&clickVoice, "no_such_clip", {});
    EXPECT_FALSE(mixer->isPlaying(&clickVoice));
    Mix_SetPostMix(nullptr, nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

// A level's long loop is made when first played: its voice starts at once and sounds as soon as the
// clip is ready, without the game waiting for it.
TEST(Sound, ALoopPlayedBeforeItsClipIsMadeSoundsOnceItIs) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto mixer = MixerAudio::open(why);
    if (!mixer) GTEST_SKIP() << why;
    listen();
    loudness = 0;
    int voice = 0;
    VoiceSettings loop;
    loop.loop = true;
    mixer->play(&voice, "ambience_sea", loop);  // not made ahead of time
    EXPECT_TRUE(mixer->isPlaying(&voice));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (loudness.load() == 0 && std::chrono::steady_clock::now() < until) {
        mixer->endFrame(1.0 / 60);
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
