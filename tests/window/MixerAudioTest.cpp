// The mixer plays, stops and pitches voices and follows the listener's volume.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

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

}  // namespace
}  // namespace br
