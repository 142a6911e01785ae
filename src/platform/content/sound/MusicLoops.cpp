// The two music loops: a few chords with a pad, a bass, an arpeggio and light drums. Each loop is
// a whole number of bars, and notes ringing past the end wrap to its start, so it loops without
// a seam.
#include <cmath>

#include "platform/content/sound/SoundClips.h"

namespace br {

using namespace synth;

namespace {

// Each chord needs at least three notes, since render() indexes 0 to 2. The first is also the bass
// note, so an inversion such as {59, 62, 67} puts its lowest note in the bass, not its root.
struct Song {
    float bpm;
    std::vector<std::vector<int>> chords;  // triads (midi notes), two bars each
    int arpOctave;                         // semitones added to the arpeggio
    bool clap;                             // hand claps on 2 and 4
    float arpGain;
};

// Each note sounds for `length` plus a 0.6 s release, so it overlaps the next chord. The slight
// detuning makes the two saws beat slowly: about once a second at note 60.
void pad(Buffer& b, float start, float length, const std::vector<int>& chord) {
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const auto len = static_cast<size_t>((length + 0.6f) * static_cast<float>(b.rate));
    for (int note : chord) {
        // The filter carries state from sample to sample, so every note gets its own.
        OnePole lp(900, static_cast<float>(b.rate));
        const float hz = noteHz(note);
        for (size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(b.rate);
            const float env = std::min(1.0f, t / 0.35f) * (t < length ? 1.0f : decay(t - length, 0.2f));
            // Two detuned saws, softened.
            const float s = saw(hz * t) + saw(hz * 1.004f * t + 0.5f);
            b.add(s0 + i, lp.lowpass(s) * env * 0.06f);
        }
    }
}

void bass(Buffer& b, float start, int note, float length) {
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const auto len = static_cast<size_t>((length + 0.1f) * static_cast<float>(b.rate));
    OnePole lp(500, static_cast<float>(b.rate));
    const float hz = noteHz(note);
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(b.rate);
        const float env = pluck(t, 0.005f, length * 0.6f);
        b.add(s0 + i, lp.lowpass(triangle(hz * t) * 0.8f + saw(hz * t) * 0.3f) * env * 0.35f);
    }
}

// The note runs 0.6 s whatever the tempo. Eighths at 100 BPM are 0.3 s apart, so neighbouring
// notes overlap and add up.
void pluckNote(Buffer& b, float start, int note, float gain) {
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const auto len = static_cast<size_t>(0.6f * static_cast<float>(b.rate));
    const float hz = noteHz(note);
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(b.rate);
        const float s = std::sin(kTau * hz * t) * 0.7f + triangle(2.0f * hz * t) * 0.15f;
        b.add(s0 + i, s * pluck(t, 0.003f, 0.16f) * gain);
    }
}

void kick(Buffer& b, float start) {
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const auto len = static_cast<size_t>(0.25f * static_cast<float>(b.rate));
    float phase = 0;
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(b.rate);
        // The pitch drops from about 115 Hz to 45 Hz, so phase is summed in cycles per sample;
        // multiplying the changing frequency by t would bend the pitch wrongly.
        phase += (45.0f + 70.0f * decay(t, 0.03f)) / static_cast<float>(b.rate);
        b.add(s0 + i, std::sin(kTau * phase) * decay(t, 0.09f) * 0.5f);
    }
}

// `length` is the decay time, not the duration: the hit runs four times as long, so 0.012 gives
// 0.048 s of noise.
void noiseHit(Buffer& b, float start, float length, float cutoff, float gain, uint32_t seed) {
    const auto s0 = static_cast<size_t>(start * static_cast<float>(b.rate));
    const auto len = static_cast<size_t>(length * 4.0f * static_cast<float>(b.rate));
    Noise n(seed);
    OnePole hp(cutoff, static_cast<float>(b.rate));
    for (size_t i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(b.rate);
        b.add(s0 + i, hp.highpass(n.next()) * decay(t, length) * gain);
    }
}

SoundClip render(const Song& s, int rate) {
    const float beat = 60.0f / s.bpm;
    const int bars = static_cast<int>(s.chords.size()) * 2;
    // Four chords make 8 bars or 32 beats: 19.2 s at 100 BPM. Wrapping is on, so the last chord's
    // release lands on the loop's start.
    Buffer b(rate, beat * 4.0f * static_cast<float>(bars), true);
    // Raised before every hit, so no two hits share a seed, yet each render of a song uses the
    // same sequence.
    uint32_t seed = 1;
    for (size_t c = 0; c < s.chords.size(); ++c) {
        const auto& ch = s.chords[c];
        const float t0 = beat * 8.0f * static_cast<float>(c);
        pad(b, t0, beat * 8.0f, ch);
        for (int bar = 0; bar < 2; ++bar) {
            const float bt = t0 + beat * 4.0f * static_cast<float>(bar);
            // The bass sits two octaves below the chord's first note (60 becomes 36), on beats 1
            // and 3 with a short pickup half a beat before the next bar.
            bass(b, bt, ch[0] - 24, beat * 1.5f);
            bass(b, bt + beat * 2.0f, ch[0] - 24, beat * 1.0f);
            bass(b, bt + beat * 3.5f, ch[0] - 12 - 12, beat * 0.5f);
            // Arpeggio in eighths: up the chord and back.
            const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
            for (int e = 0; e < 8; ++e) {
                const int k = pattern[e];
                // Index 3 means the first note an octave up, as a triad has no fourth note. {60,
                // 64, 67} gives 60, 64, 67, 72, 67, 64, 67, 64 before arpOctave is added.
                const int note = (k == 3 ? ch[0] + 12 : ch[static_cast<size_t>(k)]) + s.arpOctave;
                pluckNote(b, bt + beat * 0.5f * static_cast<float>(e), note,
                          s.arpGain * (e % 2 == 0 ? 1.0f : 0.7f));
            }
            kick(b, bt);
            kick(b, bt + beat * 2.0f);
            // The hats fall between the beats, at 0.5, 1.5, 2.5 and 3.5.
            for (int e = 0; e < 4; ++e)
                noiseHit(b, bt + beat * (0.5f + static_cast<float>(e)), 0.012f, 6000, 0.08f, ++seed);
            if (s.clap)
                for (int e : {1, 3})
                    noiseHit(b, bt + beat * static_cast<float>(e), 0.03f, 1500, 0.18f, ++seed);
        }
    }
    // Levelled only once every layer is mixed, so the gains above matter only relative to each
    // other.
    b.normalise(0.5f);
    return {std::move(b.samples), rate, true};
}

}  // namespace

// Any name other than "music_menu" gets the driving song; synthesizeClip() passes only the two
// music names.
SoundClip synthesizeMusic(const std::string& name, int rate) {
    if (name == "music_menu") {
        // C, G, Am, F at an easy 100 BPM.
        return render({100.0f, {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}}, 12, false, 0.16f},
                      rate);
    }
    // F, Dm, Bb, C, brighter and quicker for driving.
    return render({116.0f, {{60, 65, 69}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}}, 12, true, 0.14f}, rate);
}

}  // namespace br
