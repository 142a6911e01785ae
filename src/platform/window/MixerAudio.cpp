#include "platform/window/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace br {

namespace {

constexpr int kRate = 48000;

// What the menu plays first, then the short clips and the engine's loops that any level needs: made
// by the worker while the launch picture shows. The long loops of the levels wait to be played.
const std::vector<std::string>& prefetched() {
    static const std::vector<std::string> names = {
        "music_menu", "click",       "engine_idle", "engine_accel", "crash",          "scrape",
        "doors_open", "doors_close", "stop_bell",   "fuel_pump",    "level_complete", "level_fail"};
    return names;
}

}  // namespace

MixerAudio::MixerAudio() : MixedAudio(kRate, false) {}

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    // The mixer works in exactly this format; SDL converts for the device if it must. Sound
    // libraries print their own complaints when there is no card; our one log line says it.
    const int savedErr = dup(STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (savedErr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    const int opened = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0);
    if (savedErr >= 0) {
        dup2(savedErr, STDERR_FILENO);
        close(savedErr);
    }
    if (devNull >= 0) close(devNull);
    if (opened != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> a(new MixerAudio());
    a->bank_->prefetch(prefetched());
    Mix_HookMusic(&MixerAudio::fill, a.get());
    return a;
}

MixerAudio::~MixerAudio() {
    Mix_HookMusic(nullptr, nullptr);  // under the device's lock: no fill runs after this
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::fill(void* self, unsigned char* stream, int len) {
    auto* a = static_cast<MixerAudio*>(self);
    const int frames = len / 4;
    auto* out = reinterpret_cast<int16_t*>(stream);
    if (a->suspended_.load(std::memory_order_relaxed)) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    a->block_.resize(static_cast<size_t>(frames) * 2);
    a->mixer_.mix(a->block_.data(), frames);
    for (size_t i = 0; i < a->block_.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(a->block_[i], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace br
