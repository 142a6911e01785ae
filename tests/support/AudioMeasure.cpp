/*
 * Reads a WAV file into float channels and measures loudness, peaks, low-frequency share, the
 * position of a clip and pitch. readWav fills a Wav that the other functions only read, so they
 * can be called in any order, and slice cuts out a part for a narrower measurement. Loudness and
 * the low-frequency share run the samples through Biquad filters, while findClip and fundamentalHz
 * share one in-place FFT.
 */
#include "support/AudioMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>

namespace brtest::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Little-endian, whatever the host. The top byte is widened to unsigned first, because shifting it
// as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A second-order filter section with its coefficients already divided by a0. z1 and z2 carry state
// from sample to sample, so each channel and each pass over a signal needs its own fresh instance,
// fed in time order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// BS.1770's two K-weighting stages for any rate (the published 48 kHz coefficients, derived).
std::vector<Biquad> kWeighting(int rate) {
    const double fs = rate;
    std::vector<Biquad> f;
    {
        // A high shelf: gain 1 at 0 Hz, rising to Vh, about 1.58 or 4 dB, at the top. The tangent
        // maps f0 to the right place at this sample rate.
        const double f0 = 1681.974450955533, G = 3.999843853973347, Q = 0.7071752369554196;
        const double K = std::tan(kPi * f0 / fs), Vh = std::pow(10.0, G / 20),
                     Vb = std::pow(Vh, 0.4996667741545416);
        const double a0 = 1 + K / Q + K * K;
        f.push_back({(Vh + Vb * K / Q + K * K) / a0, 2 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
                     2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0});
    }
    {
        const double f0 = 38.13547087602444, Q = 0.5003270373238773;
        const double K = std::tan(kPi * f0 / fs);
        const double a0 = 1 + K / Q + K * K;
        // A high-pass: the numerator 1, -2, 1 sums to zero, so a constant offset is removed. It is
        // deliberately not divided by a0, as in the standard's own coefficients.
        f.push_back({1, -2, 1, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0});
    }
    return f;
}

// Gain is 1 at 0 Hz, so low frequencies keep their energy. hz must lie below half the rate.
Biquad lowpass(double hz, double q, int rate) {
    const double w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    const double a0 = 1 + alpha;
    return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// In-place radix-2 forward transform without scaling. The size must be a power of two; callers
// round up and pad with zeros.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the elements in bit-reversed order, which the butterflies below need. With n = 8, index
    // 1 (001) swaps with 4 (100); the i < j test keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * kPi / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

}  // namespace

// Walks the chunks until it has decoded a data chunk. The format chunk must come first, since the
// data branch needs its bit depth and channel count; without usable data the result keeps rate 0.
Wav readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") return w;
    size_t p = 12;
    int channels = 0, bits = 0, rate = 0;
    while (p + 8 <= b.size()) {
        const std::string id(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 4);
        const size_t size = le32(&b[p + 4]);
        const size_t body = p + 8;
        if (id == "fmt " && body + 16 <= b.size()) {
            channels = le16(&b[body + 2]);
            rate = static_cast<int>(le32(&b[body + 4]));
            bits = le16(&b[body + 14]);
        } else if (id == "data" && bits == 16 && (channels == 1 || channels == 2)) {
            // A data size larger than the file is cut to the bytes present, and an incomplete last
            // frame is dropped.
            const size_t end = std::min(b.size(), body + size);
            const size_t frames = (end - body) / (2 * static_cast<size_t>(channels));
            w.rate = rate;
            w.left.resize(frames);
            w.right.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                const unsigned char* s = &b[body + i * 2 * static_cast<size_t>(channels)];
                w.left[i] = static_cast<int16_t>(le16(s)) / 32768.0f;
                w.right[i] = channels == 2 ? static_cast<int16_t>(le16(s + 2)) / 32768.0f : w.left[i];
            }
            return w;
        }
        // Chunks are padded to even length: after a body of 5 bytes the next header starts 6 bytes
        // on.
        p = body + size + (size & 1);
    }
    return w;
}

// Both times are clamped to the recording and the end is exclusive. An empty or reversed range
// gives no samples but keeps the rate.
Wav slice(const Wav& w, double from, double to) {
    Wav s;
    s.rate = w.rate;
    const auto a = static_cast<size_t>(std::clamp(from, 0.0, w.seconds()) * w.rate);
    const auto b = static_cast<size_t>(std::clamp(to, 0.0, w.seconds()) * w.rate);
    if (b <= a) return s;
    s.left.assign(w.left.begin() + static_cast<long>(a), w.left.begin() + static_cast<long>(b));
    s.right.assign(w.right.begin() + static_cast<long>(a), w.right.begin() + static_cast<long>(b));
    return s;
}

double integratedLufs(const Wav& w) {
    if (w.rate <= 0 || w.left.empty()) return -200;
    // Mean square of the K-weighted channels per 400 ms block, blocks every 100 ms.
    std::vector<double> sq(w.left.size());
    {
        // One filter chain per channel, because the filters hold state.
        auto fl = kWeighting(w.rate), fr = kWeighting(w.rate);
        for (size_t i = 0; i < w.left.size(); ++i) {
            double l = w.left[i], r = w.right[i];
            for (auto& f : fl) l = f.run(l);
            for (auto& f : fr) r = f.run(r);
            sq[i] = l * l + r * r;
        }
    }
    // At 48 kHz a block is 19200 samples and the hop 4800. A recording shorter than one block
    // yields no blocks and ends as -200 below.
    const size_t block = static_cast<size_t>(0.4 * w.rate), hop = static_cast<size_t>(0.1 * w.rate);
    // Running sums give each overlapping block's energy with one subtraction.
    std::vector<double> prefix(sq.size() + 1, 0);
    for (size_t i = 0; i < sq.size(); ++i) prefix[i + 1] = prefix[i] + sq[i];
    std::vector<double> blocks;
    for (size_t s = 0; s + block <= sq.size(); s += hop)
        blocks.push_back((prefix[s + block] - prefix[s]) / static_cast<double>(block));
    const auto lufs = [](double ms) { return -0.691 + 10 * std::log10(std::max(ms, 1e-30)); };
    // Averages the mean squares, not the decibel values, of the blocks louder than the gate.
    const auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (lufs(b) > gate) {
                sum += b;
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -200;
    // The second gate sits 10 below the first result: a first mean of -20 LUFS drops blocks at -30
    // or quieter, so pauses do not pull the loudness down.
    const double relative = gatedMean(lufs(absolute) - 10);
    return lufs(relative);
}

double truePeakDbtp(const Wav& w) {
    // 4x oversampling through a Hann-windowed sinc of 48 taps a phase.
    constexpr int kUp = 4, kTaps = 48;
    std::vector<double> h(kUp * kTaps);
    const double centre = (static_cast<double>(h.size()) - 1) / 2;
    for (size_t i = 0; i < h.size(); ++i) {
        const double x = (static_cast<double>(i) - centre) / kUp;
        const double sinc = std::abs(x) < 1e-12 ? 1 : std::sin(kPi * x) / (kPi * x);
        h[i] =
            sinc *
            (0.5 - 0.5 * std::cos(2 * kPi * (static_cast<double>(i) + 0.5) / static_cast<double>(h.size())));
    }
    double peak = 0;
    for (const auto* ch : {&w.left, &w.right}) {
        const std::vector<float>& x = *ch;
        for (size_t n = 0; n < x.size(); ++n) {
            // The samples themselves stand for phase 0, so only the three phases between them are
            // interpolated.
            peak = std::max(peak, std::abs(static_cast<double>(x[n])));
            for (int ph = 1; ph < kUp; ++ph) {
                double s = 0;
                for (int t = 0; t < kTaps; ++t) {
                    // The taps reach from n + 24 down to n - 23; samples beyond either end count
                    // as zero.
                    const long k = static_cast<long>(n) - t + kTaps / 2;
                    if (k < 0 || k >= static_cast<long>(x.size())) continue;
                    s += x[static_cast<size_t>(k)] * h[static_cast<size_t>(t * kUp + ph)];
                }
                peak = std::max(peak, std::abs(s));
            }
        }
    }
    return 20 * std::log10(std::max(peak, 1e-12));
}

long long fullScaleSamples(const Wav& w) {
    long long n = 0;
    // 32767, -32767 and -32768 all count, per channel, so a clipped mono file counts each sample
    // twice.
    for (const auto* ch : {&w.left, &w.right})
        for (float s : *ch) n += std::abs(s) >= 32767.0f / 32768.0f ? 1 : 0;
    return n;
}

double energyShareBelow(const Wav& w, double hz) {
    // Fourth-order Butterworth: two second-order sections.
    Biquad a = lowpass(hz, 0.5411961, w.rate), b = lowpass(hz, 1.3065630, w.rate);
    double low = 0, all = 0;
    for (size_t i = 0; i < w.left.size(); ++i) {
        // Measured on the mono mix, so content in opposite phase in the two channels cancels out
        // of both sums.
        const double m = (w.left[i] + w.right[i]) * 0.5;
        const double l = b.run(a.run(m));
        low += l * l;
        all += m * m;
    }
    return all > 0 ? low / all : 0;
}

Found findClip(const Wav& w, const std::vector<float>& clip, double expected, double window) {
    Found best;
    if (clip.empty() || w.rate <= 0) return best;
    // The clip's first 0.8 s place it, even where a louder sound covers its start (a bell's first
    // strike under a crash); the correlation runs through one FFT.
    const size_t n = std::min(clip.size(), static_cast<size_t>(0.8 * w.rate));
    const long first = std::max(0L, static_cast<long>((expected - window) * w.rate));
    // The last start still leaves n samples to compare, so a clip cut off by the end of the render
    // is not found.
    const long last = std::min(static_cast<long>(w.left.size()) - static_cast<long>(n),
                               static_cast<long>((expected + window) * w.rate));
    if (last < first) return best;
    const size_t span = static_cast<size_t>(last - first) + n;
    // The transform must hold span + n values, or the correlation would wrap round and mix late
    // samples into early starts. At 48 kHz, expected 2 and window 0.5 give a span of 86400 and n
    // of 38400, so m becomes 131072.
    size_t m = 1;
    while (m < span + n) m <<= 1;
    std::vector<std::complex<double>> x(m), c(m);
    for (size_t i = 0; i < span; ++i) {
        const size_t k = static_cast<size_t>(first) + i;
        x[i] = (w.left[k] + w.right[k]) * 0.5;
    }
    double clipEnergy = 0;
    for (size_t i = 0; i < n; ++i) {
        c[i] = clip[i];
        clipEnergy += static_cast<double>(clip[i]) * clip[i];
    }
    std::vector<double> prefix(span + 1, 0);
    for (size_t i = 0; i < span; ++i) prefix[i + 1] = prefix[i] + std::norm(x[i]);
    fft(x);
    fft(c);
    // Correlation = IFFT(X * conj(C)); the inverse through the forward transform of the conjugate.
    for (size_t i = 0; i < m; ++i) x[i] = std::conj(x[i] * std::conj(c[i]));
    fft(x);
    for (long s = 0; s <= last - first; ++s) {
        const double dot = x[static_cast<size_t>(s)].real() / static_cast<double>(m);
        const double energy = prefix[static_cast<size_t>(s) + n] - prefix[static_cast<size_t>(s)];
        const double score = energy > 0 ? dot / std::sqrt(energy * clipEnergy) : 0;
        // Only a score above 0 replaces the best, so an inverted copy never matches, and the
        // earliest of equal scores wins.
        if (score > best.score) best = {static_cast<double>(first + s) / w.rate, score};
    }
    return best;
}

double fundamentalHz(const Wav& w, double from, double length, double lo, double hi) {
    const auto a = static_cast<size_t>(std::max(0.0, from) * w.rate);
    const auto len = static_cast<size_t>(length * w.rate);
    size_t n = 1;
    while (n < len * 4) n <<= 1;  // zero-padded for a fine grid
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < len && a + i < w.left.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(len));
        x[i] = (w.left[a + i] + w.right[a + i]) * 0.5 * hann;
    }
    fft(x);
    const double binHz = static_cast<double>(w.rate) / static_cast<double>(n);
    // Magnitude between two bins by linear interpolation; 0 near and above half the sample rate,
    // so harmonics up there add nothing.
    const auto mag = [&](double hz) {
        const double b = hz / binHz;
        const auto k = static_cast<size_t>(b);
        if (k + 1 >= n / 2) return 0.0;
        const double f = b - static_cast<double>(k);
        return std::abs(x[k]) * (1 - f) + std::abs(x[k + 1]) * f;
    };
    double bestHz = lo, bestScore = -1e300;
    for (double f0 = lo; f0 <= hi; f0 += 0.25) {
        double score = 0;
        // Subtracting the half-way points guards against octave errors. For a 100 Hz tone,
        // candidate 200 has its half-way points on the strong 100 and 300, while candidate 50
        // finds harmonics at only every second multiple.
        for (int k = 1; k <= 12; ++k) score += mag(f0 * k) - mag(f0 * (k - 0.5));
        if (score > bestScore) {
            bestScore = score;
            bestHz = f0;
        }
    }
    return bestHz;
}

}  // namespace brtest::audio
