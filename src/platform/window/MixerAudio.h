#pragma once
// The engine's sound on SDL2_mixer: each audio source gets a mixer channel while it plays.
// Looping voices are streamed through a channel effect that resamples their clip, so their pitch
// can follow the bus's speed smoothly; one-shots at another pitch are resampled once when played.
// Clips come from a SoundBank: the menu's music and the short clips are synthesized on its worker
// from the moment the device opens, the long loops of a level when first played; a loop that is not
// ready yet plays silence until it is (a fraction of a second), a one-shot is made on the spot.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/content/sound/SoundBank.h"

struct Mix_Chunk;

namespace br {

class MixerAudio : public AudioBackend {
public:
    // Opens the audio device and starts synthesizing the clips; nullptr (with `error`) when there is
    // no device to play on.
    static std::unique_ptr<MixerAudio> open(std::string& error);
    ~MixerAudio() override;

    void play(const void* voice, const std::string& clip, bool loop, float volume, float pitch) override;
    void stop(const void* voice) override;
    bool isPlaying(const void* voice) const override;
    void setVoice(const void* voice, float volume, float pitch) override;
    void setListenerVolume(float volume) override;
    void update() override;
    void setSuspended(bool suspended) override;

    int rate() const { return rate_; }
    int channelsInUse() const;

    // A streamed voice, read by the mixer's thread; silent until its clip is set.
    struct Stream {
        std::atomic<const std::vector<int16_t>*> samples{nullptr};
        std::atomic<float> rate{1.0f};  // source samples per output frame
        double phase = 0;
    };

private:
    MixerAudio() = default;
    // A one-shot as the mixer plays it.
    struct Clip {
        const PcmClip* source = nullptr;
        std::vector<int16_t> pcm;  // stereo at the device rate
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel = -1;
        std::string clip;
        bool loop = false;
        float volume = 1, pitch = 1;
        std::unique_ptr<Stream> stream;
    };
    const Clip* clip(const std::string& name);
    Mix_Chunk* pitched(const std::string& name, float pitch);
    int freeChannel();
    void release(Voice& v);
    void applyVolume(const Voice& v) const;

    int rate_ = 44100;
    std::unique_ptr<SoundBank> bank_;
    int channels_ = 32;
    float listener_ = 1.0f;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
    std::map<std::string, std::unique_ptr<Clip>> pitchedClips_;
    std::map<const void*, Voice> voices_;
    std::vector<const void*> owner_;  // voice per channel
    std::vector<int16_t> silence_;
    Mix_Chunk* silenceChunk_ = nullptr;
    std::map<std::string, bool> warned_;
};

}  // namespace br
