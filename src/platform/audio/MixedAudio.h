#pragma once
// The game's sound through its own mixer (AudioMixer.h), with the clips made by a SoundBank. The
// window's device and the headless render both play through this, so they sound the same.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"

namespace br {

class MixedAudio : public AudioBackend {
public:
    // `waitForClips`: a voice whose clip is not made yet makes it on the spot (a render must not
    // miss a note); otherwise a loop plays silence until the bank's worker has it.
    MixedAudio(int rate, bool waitForClips);

    void play(const void* voice, const std::string& clip, const VoiceSettings& settings) override;
    void stop(const void* voice) override;
    bool isPlaying(const void* voice) const override;
    void setVoice(const void* voice, float volume, float pitch) override;
    void setListenerVolume(float volume) override;
    void setPosition(const void* voice, const glm::vec3& where) override;
    void setListener(const glm::vec3& where, const glm::vec3& right) override;
    void clearListener() override;
    void setGamePaused(bool paused) override;
    void endFrame(double seconds) override;

    AudioMixer& mixer() { return mixer_; }
    SoundBank& bank() { return *bank_; }

protected:
    AudioMixer mixer_;
    std::unique_ptr<SoundBank> bank_;
    const bool waitForClips_;
    std::vector<std::pair<const void*, std::string>> waiting_;  // loops whose clip is being made
    std::vector<std::string> warned_;
};

// What the game would play, written to a 16-bit stereo WAV file at 48 kHz as the frames go by:
// each frame adds its own time's worth of sound, so the file's time is the run time.
class RenderedAudio : public MixedAudio {
public:
    static constexpr int kRate = 48000;
    // nullptr (with `error`) when the file cannot be written.
    static std::unique_ptr<RenderedAudio> open(const std::string& path, std::string& error);
    ~RenderedAudio() override;  // completes the file
    void endFrame(double seconds) override;
    double secondsWritten() const { return static_cast<double>(frames_) / kRate; }

private:
    RenderedAudio() : MixedAudio(kRate, true) {}
    std::FILE* file_ = nullptr;
    double due_ = 0;        // seconds of run time so far
    long long frames_ = 0;  // stereo frames written
    std::vector<float> block_;
    std::vector<int16_t> pcm_;
};

}  // namespace br
