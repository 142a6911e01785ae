#include "platform/content/sound/SoundClips.h"

#include <cmath>

namespace br {

using namespace synth;

namespace {

SoundClip finish(Buffer& b, float peak) {
    b.normalise(peak);
    return {std::move(b.samples), b.rate, b.wrap};
}

// Low sawtooth with a firing pulse, plus low-passed noise; `base` Hz, `bright` the filter.
SoundClip engine(int rate, float base, float cutoff, float noiseLevel, float peak) {
    // One second plus a fade-over: every partial is a whole number of cycles per second.
    Buffer b(rate, 1.08f, false);
    OnePole lp(cutoff, static_cast<float>(rate)), lp2(cutoff * 1.5f, static_cast<float>(rate));
    OnePole noiseLp(cutoff * 0.6f, static_cast<float>(rate));
    Noise n(7);
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float fire = 0.6f + 0.4f * std::pow(0.5f + 0.5f * std::sin(kTau * base * 0.5f * t), 3.0f);
        float s =
            saw(base * t) * 0.6f + saw(base * 2.0f * t + 0.3f) * 0.25f + square(base * 0.5f * t, 0.3f) * 0.2f;
        s = lp2.lowpass(lp.lowpass(s * fire));
        s += noiseLp.lowpass(n.next()) * noiseLevel * fire;
        b.samples[i] = s;
    }
    b.foldTail(0.08f);
    b.wrap = true;
    return finish(b, peak);
}

SoundClip crash(int rate) {
    Buffer b(rate, 1.1f, false);
    Noise n(11);
    OnePole lp(2500, static_cast<float>(rate)), lp2(900, static_cast<float>(rate));
    float phase = 0;
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Thump: a falling sine.
        const float f = 40.0f + 60.0f * decay(t, 0.06f);
        phase += f / static_cast<float>(rate);
        float s = std::sin(kTau * phase) * decay(t, 0.18f) * 0.9f;
        // Crunch: noise, darker as it fades.
        lp.setCutoff(600.0f + 3000.0f * decay(t, 0.12f), static_cast<float>(rate));
        s += lp.lowpass(n.next()) * decay(t, 0.14f) * 0.9f;
        // Clatter of loose parts.
        for (float at : {0.16f, 0.27f, 0.41f})
            s += lp2.lowpass(n.next()) * decay(t - at, 0.03f) * (t > at ? 0.45f : 0.0f);
        b.samples[i] = s;
    }
    return finish(b, 0.28f);
}

// The bus against a wall or a trunk: a dull body thud, then a short rough scrape of paint.
SoundClip scrape(int rate) {
    Buffer b(rate, 0.7f, false);
    Noise n(23);
    OnePole body(180, static_cast<float>(rate)), grit(1800, static_cast<float>(rate));
    float phase = 0;
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float f = 55.0f + 30.0f * decay(t, 0.04f);
        phase += f / static_cast<float>(rate);
        float s = (std::sin(kTau * phase) * 0.8f + body.lowpass(n.next()) * 0.6f) * decay(t, 0.09f);
        // The scrape judders: noise chopped at about 30 Hz, fading over half a second.
        const float judder = 0.55f + 0.45f * std::sin(kTau * 31.0f * t + 2.0f * std::sin(kTau * 7.0f * t));
        s += grit.lowpass(n.next()) * judder * pluck(t, 0.03f, 0.22f) * 0.5f;
        b.samples[i] = s;
    }
    return finish(b, 0.2f);
}

SoundClip doors(int rate) {
    Buffer b(rate, 1.6f, false);
    Noise n(5);
    OnePole hp(1800, static_cast<float>(rate)), lp(7000, static_cast<float>(rate));
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Pneumatic hiss: quick attack, a held sigh, a fade.
        const float env =
            std::min(1.0f, t / 0.04f) * (t < 0.75f ? 1.0f - 0.4f * t : 0.7f * decay(t - 0.75f, 0.12f));
        float s = lp.lowpass(hp.highpass(n.next())) * env * 0.5f;
        // Clunk as the doors meet.
        const float c = t - 1.02f;
        if (c > 0)
            s += (std::sin(kTau * 110.0f * c) * 0.8f + std::sin(kTau * 230.0f * c) * 0.3f) * decay(c, 0.05f);
        b.samples[i] = s;
    }
    return finish(b, 0.25f);
}

SoundClip click(int rate) {
    Buffer b(rate, 0.05f, false);
    Noise n(3);
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        b.samples[i] = std::sin(kTau * 1900.0f * t) * decay(t, 0.006f) + n.next() * decay(t, 0.002f) * 0.3f;
    }
    return finish(b, 0.2f);
}

// A locked tile: two low, dull knocks falling in pitch, so it reads as "no" rather than a click.
SoundClip locked(int rate) {
    Buffer b(rate, 0.32f, false);
    OnePole lp(1200, static_cast<float>(rate));
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        float s = 0;
        for (auto [at, hz] : {std::pair{0.0f, 330.0f}, std::pair{0.13f, 247.0f}})
            if (t >= at) s += square(hz * (t - at), 0.5f) * decay(t - at, 0.045f);
        b.samples[i] = lp.lowpass(s);
    }
    return finish(b, 0.2f);
}

// A soft bell: inharmonic partials with their own decays.
void bell(Buffer& b, float start, float hz, float gain) {
    const float partials[][3] = {
        {1.0f, 1.0f, 1.2f}, {2.0f, 0.35f, 0.6f}, {2.76f, 0.25f, 0.4f}, {5.4f, 0.08f, 0.15f}};
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const size_t len = static_cast<size_t>(1.6f * static_cast<float>(b.rate));
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(b.rate);
        float s = 0;
        for (auto& p : partials) s += std::sin(kTau * hz * p[0] * t) * p[1] * decay(t, p[2]);
        b.add(s0 + i, s * gain * std::min(1.0f, t / 0.004f));
    }
}

SoundClip chime(int rate) {
    Buffer b(rate, 2.2f, false);
    bell(b, 0.0f, noteHz(76), 1.0f);   // E5
    bell(b, 0.45f, noteHz(72), 1.0f);  // C5
    return finish(b, 0.2f);
}

SoundClip levelFail(int rate) {
    Buffer b(rate, 1.6f, false);
    const int notes[] = {67, 64, 60};  // G4, E4, C4: falling
    const float starts[] = {0.0f, 0.22f, 0.44f}, lengths[] = {0.2f, 0.2f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        OnePole lp(1400, static_cast<float>(rate));
        const auto s0 = static_cast<size_t>(starts[k] * static_cast<float>(rate));
        const auto len = static_cast<size_t>((lengths[k] + 0.15f) * static_cast<float>(rate));
        float phase = 0;
        for (size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            // The last note sags and wobbles.
            const float bend =
                k == 2 ? 1.0f - 0.03f * std::min(1.0f, t / 0.8f) + 0.006f * std::sin(kTau * 5.5f * t) : 1.0f;
            phase += noteHz(notes[k]) * bend / static_cast<float>(rate);
            const float env = std::min(1.0f, t / 0.01f) *
                              (t < lengths[k] ? 1.0f : decay(t - lengths[k], 0.05f)) *
                              (k == 2 ? decay(t, 0.6f) : 1.0f);
            b.add(s0 + i, lp.lowpass(saw(phase) * 0.6f + square(phase * 0.5f) * 0.2f) * env);
        }
    }
    return finish(b, 0.28f);
}

// Ambience loops: 12 s of a bed with events placed around the loop.
constexpr float kAmbienceSeconds = 12.0f;

SoundClip ambienceTown(int rate) {
    Buffer b(rate, kAmbienceSeconds + 0.5f, false);
    Noise n(21);
    OnePole lp(180, static_cast<float>(rate)), lp2(700, static_cast<float>(rate));
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Distant traffic: a rumble that swells as cars pass.
        const float swell = 0.5f + 0.3f * std::sin(kTau * t / 4.0f) + 0.2f * std::sin(kTau * t / 2.4f + 1.0f);
        b.samples[i] = lp.lowpass(n.next()) * 1.6f * swell + lp2.lowpass(n.next()) * 0.15f * swell;
    }
    b.foldTail(0.5f);
    b.wrap = true;
    return finish(b, 0.1f);
}

SoundClip ambienceSea(int rate) {
    Buffer b(rate, kAmbienceSeconds + 0.5f, false);
    Noise n(33);
    OnePole lp(500, static_cast<float>(rate)), lp2(2500, static_cast<float>(rate));
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Waves: two swells of different length, the froth brighter at their crest.
        const float w = std::pow(0.5f + 0.5f * std::sin(kTau * t / 6.0f), 2.0f) * 0.7f +
                        std::pow(0.5f + 0.5f * std::sin(kTau * t / 4.0f + 2.0f), 3.0f) * 0.4f;
        b.samples[i] = lp.lowpass(n.next()) * (0.3f + w) + lp2.lowpass(n.next()) * w * w * 0.25f;
    }
    b.foldTail(0.5f);
    b.wrap = true;
    return finish(b, 0.11f);
}

void chirp(Buffer& b, float start, float from, float to, float length, float gain) {
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const auto len = static_cast<size_t>(length * static_cast<float>(b.rate));
    float phase = 0;
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(len);
        phase += (from + (to - from) * t) / static_cast<float>(b.rate);
        b.add(s0 + i, std::sin(kTau * phase) * std::sin(t * kTau * 0.5f) * gain);
    }
}

SoundClip ambienceHills(int rate) {
    Buffer bed(rate, kAmbienceSeconds + 0.5f, false);
    Noise n(44);
    OnePole lp(350, static_cast<float>(rate));
    for (size_t i = 0; i < bed.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        bed.samples[i] = lp.lowpass(n.next()) * (0.6f + 0.4f * std::sin(kTau * t / 6.0f)) * 0.9f;
    }
    bed.foldTail(0.5f);
    Buffer b(rate, kAmbienceSeconds, true);
    b.samples = bed.samples;
    // Birds: short phrases of two or three chirps.
    Noise r(9);
    for (float at = 0.4f; at < kAmbienceSeconds; at += 1.3f + r.uniform() * 1.6f) {
        const float f = 2800.0f + r.uniform() * 1800.0f;
        const int count = 2 + static_cast<int>(r.uniform() * 2.0f);
        for (int k = 0; k < count; ++k)
            chirp(b, at + 0.11f * static_cast<float>(k), f, f * 1.25f, 0.07f, 0.12f);
    }
    return finish(b, 0.1f);
}

SoundClip ambienceNight(int rate) {
    Buffer bed(rate, kAmbienceSeconds + 0.5f, false);
    Noise n(55);
    OnePole lp(120, static_cast<float>(rate));
    for (size_t i = 0; i < bed.frames(); ++i) bed.samples[i] = lp.lowpass(n.next()) * 1.5f;
    bed.foldTail(0.5f);
    Buffer b(rate, kAmbienceSeconds, true);
    b.samples = bed.samples;
    // Crickets: trains of quick pulses at 4.4 kHz.
    Noise r(2);
    for (float at = 0.2f; at < kAmbienceSeconds; at += 0.7f + r.uniform() * 0.9f) {
        const float gain = 0.04f + r.uniform() * 0.04f;
        for (int k = 0; k < 4; ++k) chirp(b, at + 0.045f * static_cast<float>(k), 4400, 4450, 0.03f, gain);
    }
    return finish(b, 0.09f);
}

}  // namespace

const std::vector<std::string>& soundClipNames() {
    static const std::vector<std::string> names = {
        "engine_idle",  "engine_accel",   "crash",          "scrape",     "doors",
        "click",        "locked",         "station_chime",  "level_fail", "ambience_town",
        "ambience_sea", "ambience_hills", "ambience_night", "music_menu", "music_level"};
    return names;
}

SoundClip synthesizeClip(const std::string& name, int rate) {
    if (name == "engine_idle") return engine(rate, 36.0f, 420.0f, 0.35f, 0.2f);
    if (name == "engine_accel") return engine(rate, 52.0f, 900.0f, 0.5f, 0.22f);
    if (name == "crash") return crash(rate);
    if (name == "scrape") return scrape(rate);
    if (name == "doors") return doors(rate);
    if (name == "click") return click(rate);
    if (name == "locked") return locked(rate);
    if (name == "station_chime") return chime(rate);
    if (name == "level_fail") return levelFail(rate);
    if (name == "ambience_town") return ambienceTown(rate);
    if (name == "ambience_sea") return ambienceSea(rate);
    if (name == "ambience_hills") return ambienceHills(rate);
    if (name == "ambience_night") return ambienceNight(rate);
    if (name == "music_menu" || name == "music_level") return synthesizeMusic(name, rate);
    return {};
}

}  // namespace br
