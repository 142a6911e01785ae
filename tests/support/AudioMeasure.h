#pragma once
// Measurements of a rendered WAV file, for the tests of how the game sounds: loudness as EBU R128
// integrates it (ITU-R BS.1770 K-weighting and gating), the true peak (4x oversampled), the share of
// energy below a frequency, where a known clip starts in the mix, and a fundamental frequency.
#include <string>
#include <vector>

namespace brtest::audio {

struct Wav {
    int rate = 0;
    std::vector<float> left, right;  // -1..1
    double seconds() const { return rate ? static_cast<double>(left.size()) / rate : 0; }
};

// A 16-bit PCM file, mono or stereo; empty (rate 0) when it is not one.
Wav readWav(const std::string& path);
Wav slice(const Wav& w, double from, double to);

// Integrated loudness in LUFS; -70 or lower for silence.
double integratedLufs(const Wav& w);
double truePeakDbtp(const Wav& w);
// Samples at full scale (a clipped render has them).
long long fullScaleSamples(const Wav& w);
// Share (0..1) of the energy of the mono mix that lies below `hz` (a fourth-order low-pass split).
double energyShareBelow(const Wav& w, double hz);

// Where `clip` (mono, at the render's rate) sounds in the render within `window` seconds of
// `expected`: the start with the best normalised cross-correlation, and that correlation (1: the
// render holds the clip alone there, up to a gain).
struct Found {
    double at = 0;
    double score = 0;
};
Found findClip(const Wav& w, const std::vector<float>& clip, double expected, double window);

// The fundamental of a harmonic sound between `lo` and `hi` Hz in [from, from + length) seconds:
// the candidate whose harmonics stand out most over the half-way points between them.
double fundamentalHz(const Wav& w, double from, double length, double lo, double hi);

}  // namespace brtest::audio
