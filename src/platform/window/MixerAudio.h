#pragma once
// The engine's sound on the audio device: SDL2_mixer opens it and pulls the game's own mixer
// (MixedAudio.h) from its thread, so a window plays exactly what a headless render writes.
// Clips come from a SoundBank: the menu's music and the short clips are synthesized on its worker
// from the moment the device opens, the long loops of a level when first played; a loop that is not
// ready yet plays silence until it is (a fraction of a second), a one-shot is made on the spot.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/MixedAudio.h"

namespace br {

class MixerAudio : public MixedAudio {
public:
    // Opens the audio device and starts synthesizing the clips; nullptr (with `error`) when there is
    // no device to play on.
    static std::unique_ptr<MixerAudio> open(std::string& error);
    ~MixerAudio() override;

    // The browser calls this when its page is hidden or loses focus, and again when it is back.
    void setSuspended(bool suspended) override { suspended_.store(suspended, std::memory_order_relaxed); }

    int rate() const { return mixer_.rate(); }

private:
    MixerAudio();
    static void fill(void* self, unsigned char* stream, int len);
    std::atomic<bool> suspended_{false};
    std::vector<float> block_;  // touched only on the device's thread
};

}  // namespace br
