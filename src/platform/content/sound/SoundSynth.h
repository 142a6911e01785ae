#pragma once
// Small building blocks for synthesizing the game's sounds: oscillators, noise, one-pole filters,
// envelopes, and a mono buffer that can wrap around so that loops are seamless.
#include <cstdint>
#include <string>
#include <vector>

namespace br::synth {

constexpr float kTau = 6.2831853f;

// Deterministic white noise in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    float uniform() { return next() * 0.5f + 0.5f; }  // 0..1

private:
    uint32_t state_;
};

// One-pole low-pass; high-pass is the input minus the low-pass.
class OnePole {
public:
    OnePole(float cutoffHz, float rate) { setCutoff(cutoffHz, rate); }
    void setCutoff(float hz, float rate);
    float lowpass(float x) { return y_ += a_ * (x - y_); }
    float highpass(float x) { return x - lowpass(x); }

private:
    float a_ = 1, y_ = 0;
};

// Band-limited-enough sawtooth and square from a phase in cycles.
float saw(float phase);
float square(float phase, float duty = 0.5f);
float triangle(float phase);

// A mono buffer; add() at a time, with loops wrapping what runs past the end to the start.
struct Buffer {
    int rate = 44100;
    std::vector<float> samples;
    bool wrap = false;

    Buffer(int sampleRate, float seconds, bool loops);
    size_t frames() const { return samples.size(); }
    void add(size_t index, float v);
    // Scales so the loudest sample reaches `peak` (0..1).
    void normalise(float peak);
    // Cross-fades the last `seconds` of a longer render into its start (for loops of
    // filtered noise, whose filter state differs at the two ends), then drops them.
    void foldTail(float seconds);
};

// Exponential decay envelope: 1 at t = 0, 1/e at t = tau.
float decay(float t, float tau);
// Attack-release: linear rise over `attack`, then exponential decay with `tau`.
float pluck(float t, float attack, float tau);
// Note number to frequency (69 = A4 = 440 Hz).
float noteHz(int midi);

}  // namespace br::synth
