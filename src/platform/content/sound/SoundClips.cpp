#include "platform/content/sound/SoundClips.h"

#include <cmath>

namespace br {

using namespace synth;

namespace {

// Empties the buffer: its samples are moved into the clip, so this has to be a recipe's last step.
// The wrap flag becomes the clip's loop flag.
SoundClip finish(Buffer& b, float peak) {
    b.normalise(peak);
    return {std::move(b.samples), b.rate, b.wrap};
}

// A diesel's firing as harmonics of `base` Hz (a whole number, so one second loops without a seam),
// shaped by the body's resonance around `formant` Hz: the weight a small speaker can play lies in
// the harmonics, not the fundamental. `rough` adds the combustion's noise, pulsed with the firing.
SoundClip engine(int rate, int base, float formant, float rough, float peak) {
    Buffer b(rate, 1.0f, true);
    const float f0 = static_cast<float>(base);
    std::vector<float> amp, phase;
    Noise r(17);
    for (int k = 1; f0 * static_cast<float>(k) < 4000.0f; ++k) {
        const float f = f0 * static_cast<float>(k);
        const float body = 1.0f / (1.0f + std::pow((f - formant) / (formant * 0.7f), 2.0f));
        const float low = f < 150.0f ? 0.6f : 1.0f;  // the fundamental stays, but does not dominate
        const float soft = 1.0f / (1.0f + (f / 1800.0f) * (f / 1800.0f));  // no buzz once pitched up
        amp.push_back(body * low * soft / std::sqrt(static_cast<float>(k)));
        phase.push_back(r.uniform());
    }
    Noise n(7);
    OnePole nlp(formant * 1.6f, static_cast<float>(rate));
    OnePole nhp(200.0f, static_cast<float>(rate));
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        float s = 0;
        for (size_t k = 0; k < amp.size(); ++k)
            s += std::sin(kTau * (f0 * static_cast<float>(k + 1) * t + phase[k])) * amp[k];
        const float fire = std::pow(0.5f + 0.5f * std::sin(kTau * f0 * t), 4.0f);
        s += nhp.highpass(nlp.lowpass(n.next())) * rough * (0.3f + fire);
        b.samples[i] = s;
    }
    return finish(b, peak);
}

// A crash: a hard metal hit and a short crunch of glass and panels, over in about half a second; its
// thump sits at 90-200 Hz, where a phone still gives something back.
SoundClip crash(int rate) {
    Buffer b(rate, 0.6f, false);
    Noise n(11);
    OnePole lp(4000, static_cast<float>(rate)), hp(300, static_cast<float>(rate));
    OnePole glassHp(3500, static_cast<float>(rate));
    float phase = 0;
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float f = 90.0f + 110.0f * decay(t, 0.03f);
        phase += f / static_cast<float>(rate);
        float s = std::sin(kTau * phase) * decay(t, 0.07f) * 0.8f;
        lp.setCutoff(900.0f + 5000.0f * decay(t, 0.06f), static_cast<float>(rate));
        s += hp.highpass(lp.lowpass(n.next())) * decay(t, 0.09f) * 1.3f;
        // Metal ringing: two inharmonic partials.
        s += (std::sin(kTau * 523.0f * t) * 0.3f + std::sin(kTau * 1187.0f * t) * 0.2f) * decay(t, 0.12f);
        // Glass and loose parts.
        for (float at : {0.07f, 0.15f, 0.24f})
            if (t > at) s += glassHp.highpass(n.next()) * decay(t - at, 0.025f) * 0.5f;
        b.samples[i] = s * std::min(1.0f, t / 0.001f);
    }
    return finish(b, 0.9f);
}

// Scenery brushed or bumped: a dull body thud and a short grinding scrape.
SoundClip scrape(int rate) {
    Buffer b(rate, 0.45f, false);
    Noise n(29);
    OnePole lp(2200, static_cast<float>(rate)), hp(400, static_cast<float>(rate));
    float phase = 0;
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        phase += (150.0f + 60.0f * decay(t, 0.02f)) / static_cast<float>(rate);
        float s = std::sin(kTau * phase) * decay(t, 0.05f) * 0.7f;
        const float grind = 0.6f + 0.4f * std::sin(kTau * 37.0f * t);
        s += hp.highpass(lp.lowpass(n.next())) * grind * decay(t, 0.14f) * 0.9f;
        b.samples[i] = s * std::min(1.0f, t / 0.001f);
    }
    return finish(b, 0.6f);
}

// Bus doors: the pneumatic valve's hiss, then the thump of the leaves at their stops. Opening hisses
// first and thumps as the doors reach open; closing gives a warning double beep, hisses and shuts
// with a heavier thump.
void hiss(Buffer& b, float start, float length, float gain, uint32_t seed) {
    Noise n(seed);
    OnePole hp(2500, static_cast<float>(b.rate)), lp(9000, static_cast<float>(b.rate));
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const auto len = static_cast<size_t>((length + 0.3f) * static_cast<float>(b.rate));
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(b.rate);
        const float env = std::min(1.0f, t / 0.01f) *
                          (t < length ? 1.0f - 0.5f * t / length : 0.5f * decay(t - length, 0.08f));
        b.add(s0 + i, lp.lowpass(hp.highpass(n.next())) * env * gain);
    }
}

void thump(Buffer& b, float start, float hz, float gain) {
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const auto len = static_cast<size_t>(0.3f * static_cast<float>(b.rate));
    Noise n(41);
    OnePole lp(1500, static_cast<float>(b.rate));
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(b.rate);
        const float s = std::sin(kTau * hz * t) * 0.7f + std::sin(kTau * hz * 2.3f * t) * 0.35f +
                        lp.lowpass(n.next()) * decay(t, 0.01f) * 0.8f;
        b.add(s0 + i, s * decay(t, 0.045f) * gain);
    }
}

SoundClip doorsOpen(int rate) {
    Buffer b(rate, 1.4f, false);
    hiss(b, 0.0f, 0.6f, 0.7f, 5);
    thump(b, 0.62f, 170.0f, 0.9f);
    return finish(b, 0.5f);
}

SoundClip doorsClose(int rate) {
    Buffer b(rate, 1.5f, false);
    for (float at : {0.0f, 0.18f}) {
        const auto s0 = static_cast<size_t>(at * static_cast<float>(rate));
        for (size_t i = 0; i < static_cast<size_t>(0.1f * static_cast<float>(rate)); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            b.add(s0 + i, square(1320.0f * t, 0.5f) * 0.25f * std::min(1.0f, t / 0.004f) *
                              std::min(1.0f, (0.1f - t) / 0.01f));
        }
    }
    hiss(b, 0.35f, 0.5f, 0.7f, 6);
    thump(b, 0.88f, 140.0f, 1.0f);
    return finish(b, 0.5f);
}

SoundClip click(int rate) {
    Buffer b(rate, 0.05f, false);
    Noise n(3);
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        b.samples[i] = std::sin(kTau * 1900.0f * t) * decay(t, 0.006f) + n.next() * decay(t, 0.002f) * 0.3f;
    }
    return finish(b, 0.45f);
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
    return finish(b, 0.45f);
}

// A soft bell: inharmonic partials with their own decays.
void bell(Buffer& b, float start, float hz, float gain) {
    // A row is a partial: multiple of the base pitch, level, decay time in seconds. The higher
    // ones die first, so the tone mellows as it rings.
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

// Arrived: three bright strikes rising (C6, E6, G6), each with the mallet's tick, over a soft low
// bell; quick enough to stand out from what else sounds at the finish.
SoundClip chime(int rate) {
    Buffer b(rate, 2.2f, false);
    const int notes[] = {84, 88, 91};
    for (int k = 0; k < 3; ++k) {
        const float at = 0.13f * static_cast<float>(k);
        bell(b, at, noteHz(notes[k]), 0.9f);
        Noise n(90 + static_cast<uint32_t>(k));
        OnePole hp(3000, static_cast<float>(rate));
        const auto s0 = static_cast<size_t>(at * static_cast<float>(rate));
        for (size_t i = 0; i < static_cast<size_t>(0.01f * static_cast<float>(rate)); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            b.add(s0 + i, hp.highpass(n.next()) * decay(t, 0.0015f) * 1.2f);
        }
    }
    bell(b, 0.39f, noteHz(72), 0.6f);  // C5 under them
    return finish(b, 0.8f);
}

// A stop served: the bus's bell twice, bright and short, over the fare's coin.
SoundClip stopBell(int rate) {
    Buffer b(rate, 1.4f, false);
    bell(b, 0.0f, noteHz(84), 0.8f);   // C6
    bell(b, 0.16f, noteHz(88), 0.9f);  // E6
    return finish(b, 0.45f);
}

// The fuel pump: a motor's whine with the fuel's gurgle, for the two seconds the bus is held.
SoundClip fuelPump(int rate) {
    Buffer b(rate, 2.1f, false);
    Noise n(61);
    OnePole lp(1200, static_cast<float>(rate)), hp(300, static_cast<float>(rate));
    for (size_t i = 0; i < b.frames(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float env = std::min(1.0f, t / 0.03f) * std::min(1.0f, (2.1f - t) / 0.15f);
        const float whine = 220.0f + 40.0f * std::min(1.0f, t / 0.3f);
        float s = (saw(whine * t) * 0.3f + std::sin(kTau * whine * 2.0f * t) * 0.3f);
        const float gurgle = 0.5f + 0.5f * std::sin(kTau * 9.0f * t + 2.0f * std::sin(kTau * 2.3f * t));
        s += hp.highpass(lp.lowpass(n.next())) * gurgle * 0.9f;
        // The nozzle's click as it opens.
        s += std::sin(kTau * 2400.0f * t) * decay(t, 0.004f) * 0.8f;
        b.samples[i] = s * env;
    }
    return finish(b, 0.4f);
}

// Level complete: a rising major arpeggio that lands on a held chord.
SoundClip levelComplete(int rate) {
    Buffer b(rate, 2.4f, false);
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k)
        bell(b, 0.11f * static_cast<float>(k), noteHz(notes[k]), k == 3 ? 1.0f : 0.7f);
    for (int note : {72, 76, 79}) {
        const auto s0 = static_cast<size_t>(0.44f * static_cast<float>(rate));
        OnePole lp(2500, static_cast<float>(rate));
        for (size_t i = 0; i < static_cast<size_t>(1.9f * static_cast<float>(rate)); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            b.add(s0 + i,
                  lp.lowpass(saw(noteHz(note) * t)) * std::min(1.0f, t / 0.05f) * decay(t, 0.6f) * 0.25f);
        }
    }
    return finish(b, 0.5f);
}

// A car passing: a petrol engine's hum, higher and smoother than the bus, with tyre noise.
SoundClip carEngine(int rate) {
    SoundClip c = engine(rate, 70, 700.0f, 0.5f, 0.3f);
    return c;
}

// A two-pole resonator: a formant of a voice.
struct Resonator {
    float a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
    void tune(float hz, float bandwidth, float rate) {
        const float r = std::exp(-kTau * 0.5f * bandwidth / rate);
        a1 = 2.0f * r * std::cos(kTau * hz / rate);
        a2 = -r * r;
        gain = 1.0f - r;
    }
    float run(float x) {
        const float y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// People waiting at a stop: a few voices talking at once, too far to make out, syllables on
// changing vowels with pauses between the phrases.
SoundClip chatter(int rate) {
    constexpr float kSeconds = 8.0f;
    Buffer b(rate, kSeconds + 0.4f, false);
    const float vowels[][2] = {{730, 1090}, {270, 2290}, {530, 1840}, {570, 840}, {300, 870}, {660, 1720}};
    Noise r(71);
    for (int v = 0; v < 4; ++v) {
        const float pitch = 110.0f + 90.0f * r.uniform();
        Resonator f1, f2;
        float phase = 0, t = r.uniform() * 0.5f;
        while (t < kSeconds) {
            // A phrase of a few syllables, then a pause.
            const int syllables = 2 + static_cast<int>(r.uniform() * 5.0f);
            for (int k = 0; k < syllables && t < kSeconds; ++k) {
                const float* vowel = vowels[static_cast<int>(r.uniform() * 5.99f)];
                const float len = 0.12f + 0.14f * r.uniform();
                f1.tune(vowel[0], 90, static_cast<float>(rate));
                f2.tune(vowel[1], 140, static_cast<float>(rate));
                const auto s0 = static_cast<size_t>(t * static_cast<float>(rate));
                const auto n = static_cast<size_t>(len * static_cast<float>(rate));
                const float glide = 0.9f + 0.2f * r.uniform();
                for (size_t i = 0; i < n; ++i) {
                    const float u = static_cast<float>(i) / static_cast<float>(n);
                    phase += pitch * (glide + (1.0f - glide) * u) / static_cast<float>(rate);
                    const float pulse = saw(phase);
                    const float env = std::sin(u * kTau * 0.5f);
                    b.add(s0 + i, (f1.run(pulse) * 1.0f + f2.run(pulse) * 0.6f) * env);
                }
                t += len + 0.02f;
            }
            t += 0.3f + 1.2f * r.uniform();
        }
    }
    b.foldTail(0.4f);
    b.wrap = true;
    return finish(b, 0.35f);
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
    return finish(b, 0.45f);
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
    return finish(b, 0.3f);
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
    return finish(b, 0.3f);
}

// A sine gliding from `from` to `to` Hz. Here t is the share of the chirp done, 0 to 1, not
// seconds; the half sine over it starts and ends the chirp at zero. In a wrapping buffer add()
// carries a chirp over the loop's end.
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
    return finish(b, 0.3f);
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
    return finish(b, 0.3f);
}

}  // namespace

const std::vector<std::string>& soundClipNames() {
    static const std::vector<std::string> names = {
        "engine_idle",    "engine_accel", "crash",         "scrape",        "doors_open",   "doors_close",
        "click",          "locked",       "station_chime", "stop_bell",     "fuel_pump",    "level_complete",
        "level_fail",     "car_engine",   "chatter",       "ambience_town", "ambience_sea", "ambience_hills",
        "ambience_night", "music_menu",   "music_level"};
    return names;
}

SoundClip synthesizeClip(const std::string& name, int rate) {
    if (name == "engine_idle") return engine(rate, 40, 450.0f, 0.25f, 0.5f);
    if (name == "engine_accel") return engine(rate, 40, 800.0f, 0.45f, 0.5f);
    if (name == "crash") return crash(rate);
    if (name == "scrape") return scrape(rate);
    if (name == "doors_open") return doorsOpen(rate);
    if (name == "doors_close") return doorsClose(rate);
    if (name == "stop_bell") return stopBell(rate);
    if (name == "fuel_pump") return fuelPump(rate);
    if (name == "level_complete") return levelComplete(rate);
    if (name == "car_engine") return carEngine(rate);
    if (name == "chatter") return chatter(rate);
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
