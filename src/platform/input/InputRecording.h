#pragma once
// A run's frames as the game saw them: each frame's unscaled delta and its whole Input, encoded
// compactly (only what changed since the previous frame, as varints), and played back exactly.
//
// Values are stored exactly: a frame delta on the 0.1 ms grid and a position on the 1/8 pixel grid
// take a few bits, anything else (the headless runner's 1/60 s, a drag's interpolated finger) is
// kept bit for bit. A window quantizes its live values with quantizeFrameDelta() and
// quantizePosition() so that its runs stay small and still replay exactly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Input.h"

namespace br {

// The nearest 0.1 ms (never below 0.1 ms for a positive delta).
double quantizeFrameDelta(double seconds);
// The nearest 1/8 pixel.
glm::vec2 quantizePosition(glm::vec2 pixels);
// The nearest 1/256 (a stick, a trigger).
float quantizeAxis(float value);

// The most fingers a recorded frame holds (more than any screen reports).
constexpr size_t kMaxTouches = 64;

class InputRecorder {
public:
    void clear();
    // Appends one frame.
    void add(double unscaledDelta, const Input& input);
    size_t frameCount() const { return frames_; }
    // False once a frame held more fingers than a recording keeps (kMaxTouches): such a run cannot be
    // played back, so it is not kept.
    bool playable() const { return playable_; }
    // The encoded frames so far (a run of unchanged frames is finished first).
    std::vector<uint8_t> bytes() const;

private:
    void flushSame(std::vector<uint8_t>& out) const;
    std::vector<uint8_t> out_;
    Input last_;
    double lastDelta_ = 0;
    size_t frames_ = 0;
    uint32_t same_ = 0;  // frames equal to the previous one, not written yet
    bool playable_ = true;
};

class InputPlayback {
public:
    // Checks the whole encoding at once: valid() is false (and frameCount() 0) for bytes that are not a
    // recording, so a damaged one never plays half.
    explicit InputPlayback(std::vector<uint8_t> bytes);
    bool valid() const { return valid_; }
    size_t frameCount() const { return count_; }
    size_t frameIndex() const { return index_; }  // frames handed out so far
    bool finished() const { return index_ >= count_; }
    // The next frame; false when there is none.
    bool next(double& unscaledDelta, Input& input);
    // Back to the first frame.
    void rewind();

private:
    bool decode(double& delta, Input& in);
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0, index_ = 0, count_ = 0;
    uint32_t same_ = 0;
    Input last_;
    double lastDelta_ = 0;
    bool valid_ = false;
};

}  // namespace br
