#include "platform/window/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/Ref.h"

namespace br {

namespace {

std::vector<int16_t> toStereo(const std::vector<int16_t>& mono) {
    std::vector<int16_t> pcm(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) pcm[i * 2] = pcm[i * 2 + 1] = mono[i];
    return pcm;
}

// Linear interpolation between neighbouring mono samples, written to both sides. The pitch divides
// the length: 1000 samples at pitch 2 become 500 frames. Empty input or a pitch of 0 or less skips
// the division and is only widened to stereo.
std::vector<int16_t> resampleStereo(const std::vector<int16_t>& in, float pitch) {
    if (in.empty() || pitch <= 0) return toStereo(in);
    const size_t n = static_cast<size_t>(static_cast<double>(in.size()) / pitch);
    std::vector<int16_t> out(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const double p = static_cast<double>(i) * pitch;
        const auto k = static_cast<size_t>(p);
        const float f = static_cast<float>(p - static_cast<double>(k));
        // Both indices stop at the last sample, so the final frame blends with itself instead of
        // reading past the end.
        const float a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
        out[i * 2] = out[i * 2 + 1] = static_cast<int16_t>(std::lround(a + (b - a) * f));
    }
    return out;
}

// Fills the channel's (silent) output with the voice's clip, resampled at its current rate.
void streamEffect(int, void* stream, int len, void* udata) {
    auto* s = static_cast<MixerAudio::Stream*>(udata);
    auto* out = static_cast<int16_t*>(stream);
    const std::vector<int16_t>* samples = s->samples.load(std::memory_order_acquire);
    // Leaving the buffer alone keeps the silent chunk's zeros, which is how a loop waits for its
    // clip.
    if (samples == nullptr || samples->empty()) return;
    const std::vector<int16_t>& src = *samples;
    const size_t n = src.size();
    // A frame is two 16-bit samples, 4 bytes, so 4096 bytes are 1024 frames.
    const int frames = len / 4;
    // Read once per buffer, so a new pitch takes effect from the next buffer.
    const double step = s->rate.load(std::memory_order_relaxed);
    double p = s->phase;
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<size_t>(p);
        const float f = static_cast<float>(p - static_cast<double>(k));
        // The indices wrap, so the end of the clip blends into its start: with n = 4, position 3.5
        // lies halfway between src[3] and src[0].
        const float a = src[k % n], b = src[(k + 1) % n];
        const auto v = static_cast<int16_t>(std::lround(a + (b - a) * f));
        out[i * 2] = out[i * 2 + 1] = v;
        p += step;
        if (p >= static_cast<double>(n)) p -= static_cast<double>(n);
    }
    // Carried into the next buffer so the loop goes on where it stopped. Only this callback
    // touches phase, so it needs no atomic.
    s->phase = p;
}

// What the menu plays first, then the short clips and the engine's loops that any level needs: made
// by the worker while the launch picture shows. The long loops of the levels wait to be played.
const std::vector<std::string>& prefetched() {
    static const std::vector<std::string> names = {"music_menu", "click", "engine_idle",   "engine_accel",
                                                   "crash",      "doors", "station_chime", "level_fail"};
    return names;
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    // The mixer works in exactly this format; SDL converts for the device if it must. Sound
    // libraries print their own complaints when there is no card; our one log line says it.
    const int savedErr = dup(STDERR_FILENO);
    // The leading :: is needed because MixerAudio::open hides the system call here.
    const int devNull = ::open("/dev/null", O_WRONLY);
    // Redirect only if the old stderr was saved; otherwise it could not be put back.
    if (savedErr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    const int opened = Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0);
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
    a->channels_ = Mix_AllocateChannels(32);
    a->owner_.assign(static_cast<size_t>(a->channels_), nullptr);
    a->silence_.assign(2048 * 2, 0);
    // The chunk borrows the memory of silence_ without copying it, so that vector must not be
    // resized while the chunk is in use.
    a->silenceChunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(a->silence_.data()),
                                         static_cast<Uint32>(a->silence_.size() * sizeof(int16_t)));
    a->bank_ = std::make_unique<SoundBank>(a->rate_);
    a->bank_->prefetch(prefetched());
    return a;
}

// Channels are halted first so that none is playing a chunk as it is freed. The samples and
// streams belong to members, which outlive this body and so the closing of the device.
MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    for (auto* m : {&clips_, &pitchedClips_})
        for (auto& [k, c] : *m)
            if (c->chunk) Mix_FreeChunk(c->chunk);
    if (silenceChunk_) Mix_FreeChunk(silenceChunk_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Builds each one-shot clip once and keeps it. The map holds pointers, so a returned Clip stays
// where it is when others are added. A failed name is logged only once.
const MixerAudio::Clip* MixerAudio::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    const PcmClip* s = bank_->get(name);
    if (s == nullptr || s->samples.empty()) {
        if (!warned_[name]) log("no sound clip named \"" + name + "\"");
        warned_[name] = true;
        return nullptr;
    }
    // Only one-shots come here: loops are streamed from the bank's own samples, without a chunk.
    auto c = std::make_unique<Clip>();
    c->source = s;
    c->pcm = toStereo(s->samples);
    // The chunk points into c->pcm, so pcm must stay unchanged from here on; moving the unique_ptr
    // into the map does not move the samples.
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                 static_cast<Uint32>(c->pcm.size() * sizeof(int16_t)));
    return (clips_[name] = std::move(c)).get();
}

Mix_Chunk* MixerAudio::pitched(const std::string& name, float pitch) {
    const Clip* base = clip(name);
    if (!base) return nullptr;
    // Rounding keeps the number of cached copies small: 1.03 becomes 1.05, while 1.02 becomes 1.0
    // and uses the base chunk.
    const float step = std::round(pitch * 20.0f) / 20.0f;  // 5 % steps are enough for one-shots
    if (std::abs(step - 1.0f) < 1e-3f) return base->chunk;
    const std::string key = name + "@" + std::to_string(step);
    auto it = pitchedClips_.find(key);
    if (it != pitchedClips_.end()) return it->second->chunk;
    auto c = std::make_unique<Clip>();
    c->pcm = resampleStereo(base->source->samples, step);
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                 static_cast<Uint32>(c->pcm.size() * sizeof(int16_t)));
    return (pitchedClips_[key] = std::move(c))->chunk;
}

// Prefers an idle channel without an owner, then takes one whose one-shot has ended, retiring that
// voice. Returns -1 when every channel is playing.
int MixerAudio::freeChannel() {
    for (int ch = 0; ch < channels_; ++ch) {
        const void* o = owner_[static_cast<size_t>(ch)];
        if (!o && !Mix_Playing(ch)) return ch;
    }
    // Channels whose one-shot has ended.
    for (int ch = 0; ch < channels_; ++ch)
        if (!Mix_Playing(ch)) {
            auto it = voices_.find(owner_[static_cast<size_t>(ch)]);
            if (it != voices_.end()) {
                release(it->second);
                voices_.erase(it);
            }
            return ch;
        }
    return -1;
}

// Does nothing for a voice already released, as the channel is then -1. The entry in voices_ is
// left for the caller to erase.
void MixerAudio::release(Voice& v) {
    if (v.channel < 0) return;
    // Halting removes the channel's effects under the audio lock, so the stream is free after.
    Mix_HaltChannel(v.channel);
    if (v.stream) Mix_UnregisterAllEffects(v.channel);
    if (owner_[static_cast<size_t>(v.channel)]) owner_[static_cast<size_t>(v.channel)] = nullptr;
    v.channel = -1;
    v.stream.reset();
}

// Voice and listener volume multiply: 0.5 and 0.5 give 0.25, which is 32 of the mixer's 128.
void MixerAudio::applyVolume(const Voice& v) const {
    if (v.channel < 0) return;
    const float g = std::clamp(v.volume * listener_, 0.0f, 1.0f);
    Mix_Volume(v.channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
}

// A voice has one sound at a time: whatever it was playing stops first, even if the new name turns
// out to be unknown.
void MixerAudio::play(const void* voice, const std::string& name, bool loop, float volume, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        release(it->second);
        voices_.erase(it);
    }
    if (!SoundBank::known(name)) {
        if (!warned_[name]) log("no sound clip named \"" + name + "\"");
        warned_[name] = true;
        return;
    }
    // A loop starts now even while its clip is still being made: silent until update() hands it over.
    const PcmClip* ready = loop ? bank_->ifReady(name) : nullptr;
    const Clip* c = loop ? nullptr : clip(name);
    if (!loop && !c) return;
    const int ch = freeChannel();
    if (ch < 0) return;  // every channel busy: this sound is dropped
    Voice v;
    v.channel = ch;
    v.clip = name;
    v.loop = loop;
    v.volume = volume;
    v.pitch = pitch > 0 ? pitch : 1.0f;
    owner_[static_cast<size_t>(ch)] = voice;
    applyVolume(v);
    if (loop) {
        v.stream = std::make_unique<Stream>();
        // The release store pairs with the acquire load in streamEffect, so the mixer's thread
        // sees finished samples behind the pointer.
        v.stream->samples.store(ready != nullptr ? &ready->samples : nullptr, std::memory_order_release);
        v.stream->rate = v.pitch;
        // Registered before playback starts so that the first buffer already passes through it.
        // The Stream is on the heap, so its address survives moving v into voices_.
        Mix_RegisterEffect(ch, streamEffect, nullptr, v.stream.get());
        Mix_PlayChannel(ch, silenceChunk_, -1);
    } else {
        Mix_PlayChannel(ch, pitched(name, v.pitch), 0);
    }
    voices_[voice] = std::move(v);
}

void MixerAudio::stop(const void* voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    release(it->second);
    voices_.erase(it);
}

bool MixerAudio::isPlaying(const void* voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.channel < 0) return false;
    return owner_[static_cast<size_t>(it->second.channel)] == voice && Mix_Playing(it->second.channel);
}

// A pitch of 0 or less keeps the previous one. Only loops follow a pitch change, with the rate
// held to 0.1 .. 4; a one-shot already playing changes in volume alone.
void MixerAudio::setVoice(const void* voice, float volume, float pitch) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.volume = volume;
    if (pitch > 0) v.pitch = pitch;
    applyVolume(v);
    if (v.stream) v.stream->rate.store(std::clamp(v.pitch, 0.1f, 4.0f), std::memory_order_relaxed);
}

void MixerAudio::setListenerVolume(float volume) {
    listener_ = std::clamp(volume, 0.0f, 1.0f);
    for (auto& [k, v] : voices_) applyVolume(v);
}

void MixerAudio::update() {
    // Forget one-shots that have finished, so their channels are plainly free; give waiting loops
    // their clip once it is made.
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // Once samples is set this test fails, so the clip is handed over a single time.
        if (v.stream && v.stream->samples.load(std::memory_order_relaxed) == nullptr)
            if (const PcmClip* c = bank_->ifReady(v.clip))
                v.stream->samples.store(&c->samples, std::memory_order_release);
        if (!v.loop && v.channel >= 0 && !Mix_Playing(v.channel)) {
            owner_[static_cast<size_t>(v.channel)] = nullptr;
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

int MixerAudio::channelsInUse() const {
    int n = 0;
    for (int ch = 0; ch < channels_; ++ch) n += Mix_Playing(ch) ? 1 : 0;
    return n;
}

// The mixer's master volume sits above every voice and the listener volume, so nothing the game
// plays while away can be heard, and coming back restores exactly what was set.
void MixerAudio::setSuspended(bool suspended) {
    Mix_MasterVolume(suspended ? 0 : MIX_MAX_VOLUME);
}

}  // namespace br
