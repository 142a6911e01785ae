#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace br {

namespace {
// The limiter keeps the sum's samples under this (-2 dBFS), so the true peak between samples stays
// under -1 dBTP; it lets go over about a fifth of a second.
constexpr float kCeiling = 0.794f;
constexpr float kReleaseSeconds = 0.2f;
// A spatial voice is never panned fully to one side: both ears hear a car passing.
constexpr float kPanWidth = 0.75f;
}  // namespace

// A stopped voice has no id: it only fades out over the next block.
AudioMixer::Voice* AudioMixer::find(const void* voice) {
    for (Voice& v : voices_)
        if (v.id == voice && voice) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::find(const void* voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice && voice) return &v;
    return nullptr;
}

void AudioMixer::play(const void* voice, const PcmClip* clip, const VoiceSettings& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice fresh;
    if (Voice* old = find(voice)) {
        fresh.where = old->where;
        old->id = nullptr;  // the old sound fades while the new one starts
    }
    fresh.id = voice;
    fresh.clip = clip;
    fresh.s = s;
    voices_.push_back(fresh);
}

void AudioMixer::setClip(const void* voice, const PcmClip* clip) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = find(voice)) v->clip = clip;
}

void AudioMixer::stop(const void* voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cut off at once, a voice would click: it fades over the next few milliseconds instead.
    if (Voice* v = find(voice)) v->id = nullptr;
}

void AudioMixer::stopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

bool AudioMixer::isPlaying(const void* voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(voice) != nullptr;
}

bool AudioMixer::waiting(const void* voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* v = find(voice);
    return v && !v->clip;
}

void AudioMixer::setVoice(const void* voice, float volume, float pitch) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = find(voice)) {
        v->s.volume = volume;
        if (pitch > 0) v->s.pitch = pitch;
    }
}

void AudioMixer::setPosition(const void* voice, const glm::vec3& where) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = find(voice)) v->where = where;
}

void AudioMixer::setListener(const glm::vec3& where, const glm::vec3& right) {
    std::lock_guard<std::mutex> lock(mutex_);
    hasListener_ = true;
    listener_ = where;
    const float n = glm::length(right);
    listenerRight_ = n > 1e-6f ? right / n : glm::vec3(1, 0, 0);
}

void AudioMixer::clearListener() {
    std::lock_guard<std::mutex> lock(mutex_);
    hasListener_ = false;
}

void AudioMixer::setListenerVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::setGamePaused(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
}

int AudioMixer::voices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id; }));
}

void AudioMixer::targetGains(const Voice& v, float& l, float& r) const {
    float g = std::max(0.0f, v.s.volume) * listenerVolume_;
    float pan = 0;  // -1 left .. 1 right
    if (v.s.spatial && hasListener_) {
        const glm::vec3 d = v.where - listener_;
        const float dist = glm::length(d);
        const float near = std::max(0.01f, v.s.minDistance), far = std::max(near + 0.01f, v.s.maxDistance);
        if (dist >= far) {
            g = 0;
        } else if (dist > near) {
            // Inverse distance, eased to silence at the far end so a source never pops out.
            const float x = 1.0f - (dist - near) / (far - near);
            g *= near / dist * x * x * (3.0f - 2.0f * x);
        }
        if (dist > 1e-3f) pan = std::clamp(glm::dot(d / dist, listenerRight_), -1.0f, 1.0f) * kPanWidth;
    }
    // Equal power, with the centre at the voice's own gain on both sides.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    l = g * std::cos(angle) * 1.41421356f;
    r = g * std::sin(angle) * 1.41421356f;
}

void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const float invFrames = 1.0f / static_cast<float>(frames);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = *it;
        const bool held = paused_ && !v.s.ignorePause;
        if (!v.id && (held || !v.clip || v.clip->samples.empty() || v.fresh)) {
            it = voices_.erase(it);  // stopped before it was heard: nothing to fade
            continue;
        }
        if (held || !v.clip || v.clip->samples.empty()) {
            ++it;
            continue;
        }
        float tl = 0, tr = 0;
        if (v.id) targetGains(v, tl, tr);
        if (v.fresh) {
            v.gainL = tl;
            v.gainR = tr;
            v.fresh = false;
        }
        const std::vector<int16_t>& src = v.clip->samples;
        const size_t n = src.size();
        const double step = static_cast<double>(std::clamp(v.s.pitch, 0.05f, 8.0f)) * v.clip->rate / rate_;
        if (tl == 0 && tr == 0 && v.gainL == 0 && v.gainR == 0) {
            // Out of hearing (a far stop, a muted game): it only moves on.
            v.pos += step * frames;
            const auto len = static_cast<double>(n);
            if (v.s.loop) {
                v.pos = std::fmod(v.pos, len);
            } else if (v.pos >= len) {
                it = voices_.erase(it);
                continue;
            }
            if (!v.id) {
                it = voices_.erase(it);
                continue;
            }
            ++it;
            continue;
        }
        const float dl = (tl - v.gainL) * invFrames, dr = (tr - v.gainR) * invFrames;
        float gl = v.gainL, gr = v.gainR;
        double p = v.pos;
        bool ended = false;
        constexpr float kScale = 1.0f / 32768.0f;
        for (int i = 0; i < frames; ++i) {
            const auto k = static_cast<size_t>(p);
            if (k >= n) {
                ended = true;
                break;
            }
            const float f = static_cast<float>(p - static_cast<double>(k));
            const size_t k1 = k + 1 < n ? k + 1 : (v.s.loop ? 0 : k);
            const float a = src[k], b = src[k1];
            const float s = (a + (b - a) * f) * kScale;
            gl += dl;
            gr += dr;
            out[i * 2] += s * gl;
            out[i * 2 + 1] += s * gr;
            p += step;
            if (v.s.loop && p >= static_cast<double>(n)) p -= static_cast<double>(n);
        }
        v.pos = p;
        v.gainL = tl;
        v.gainR = tr;
        if (ended || !v.id)
            it = voices_.erase(it);
        else
            ++it;
    }
    // Peak limiter: instant on the way down, a smooth release.
    const float release = 1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(rate_)));
    float g = limiter_;
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::abs(out[i * 2]), std::abs(out[i * 2 + 1]));
        g += (1.0f - g) * release;
        if (peak * g > kCeiling) g = kCeiling / peak;
        out[i * 2] *= g;
        out[i * 2 + 1] *= g;
    }
    limiter_ = g;
}

}  // namespace br
