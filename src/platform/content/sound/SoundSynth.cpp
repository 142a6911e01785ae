/*
 * Supplies the arithmetic behind the sound recipes: waveforms take a phase in cycles and use its
 * fraction, envelopes take seconds, and Buffer mixes, levels and folds the samples.
 */
#include "platform/content/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace br::synth {

// The filter's past output is kept, so the cutoff may change between samples. 2500 Hz at a rate of
// 44100 gives about 0.30.
void OnePole::setCutoff(float hz, float rate) {
    a_ = 1.0f - std::exp(-kTau * std::max(hz, 1.0f) / static_cast<float>(rate));
}

float saw(float p) {
    return 2.0f * (p - std::floor(p)) - 1.0f;
}
float square(float p, float duty) {
    return p - std::floor(p) < duty ? 1.0f : -1.0f;
}
float triangle(float p) {
    return 1.0f - 4.0f * std::abs(p - std::floor(p) - 0.5f);
}

Buffer::Buffer(int sampleRate, float seconds, bool loops)
    : rate(sampleRate),
      samples(static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(sampleRate))), 0.0f),
      wrap(loops) {}

void Buffer::add(size_t i, float v) {
    // Without wrap, what lies past the end is dropped.
    if (i < samples.size())
        samples[i] += v;
    else if (wrap)
        samples[i % samples.size()] += v;
}

void Buffer::normalise(float peak) {
    float m = 0;
    for (float s : samples) m = std::max(m, std::abs(s));
    // A silent buffer stays as it is; dividing by its peak would blow up.
    if (m <= 1e-9f) return;
    const float k = peak / m;
    for (float& s : samples) s *= k;
}

void Buffer::foldTail(float seconds) {
    // At most half the buffer, so that the tail is never part of the start it is mixed into.
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * static_cast<float>(rate)));
    if (n == 0) return;
    const size_t keep = samples.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        // Equal-power fade: the tail fades out over the start fading in.
        samples[i] = samples[i] * std::sin(t * kTau * 0.25f) + samples[keep + i] * std::cos(t * kTau * 0.25f);
    }
    samples.resize(keep);
}

float decay(float t, float tau) {
    return t < 0 ? 0.0f : std::exp(-t / std::max(tau, 1e-4f));
}

float pluck(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / std::max(attack, 1e-4f);
    return decay(t - attack, tau);
}

float noteHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

}  // namespace br::synth
