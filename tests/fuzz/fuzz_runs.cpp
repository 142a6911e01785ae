// The decoders of a recorded run: the stored run (decodeRun) and its input frames (InputPlayback). Any
// bytes are either refused or give values a replay can use: the run encodes back to itself, the ghost
// can look up its poses, and its frames are walked in bounded time and hold only what a real frame can.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/GhostBus.h"
#include "platform/input/InputRecording.h"
#include "replay/RunRecord.h"

namespace {

void walk(const std::vector<uint8_t>& bytes) {
    br::InputPlayback play(bytes);
    if (!play.valid()) {
        if (play.frameCount() != 0) __builtin_trap();
        return;
    }
    double delta = 0;
    br::Input in;
    // A few thousand frames are enough to reach every kind; counts up to the bound are valid.
    for (size_t n = 0; n < 5000 && play.next(delta, in); ++n)
        if (!(delta >= 0 && delta <= 1) || in.touches.size() > 64) __builtin_trap();
}

void checkRun(const std::vector<uint8_t>& bytes) {
    if (const auto run = runs::decodeRun(bytes)) {
        const std::vector<uint8_t> encoded = runs::encodeRun(*run);
        const auto again = runs::decodeRun(encoded);
        if (!again || runs::encodeRun(*again) != encoded) __builtin_trap();
        for (float t : {-1.0f, 0.0f, 0.05f, 3.7f, 1e9f, NAN}) {
            const GhostBus::Pose p = GhostBus::poseAt(run->poses, t);
            if (!std::isfinite(p.position.x) || !std::isfinite(p.position.z)) __builtin_trap();
        }
        walk(run->inputs);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    checkRun(bytes);
    // Mutations rarely keep the checksum right: the body after the header is also tried sealed again, so
    // that the fuzzer reaches the value checks behind it.
    constexpr size_t kHeader = 14;
    if (size > kHeader) checkRun(runs::sealRun(data + kHeader, size - kHeader));
    walk(bytes);
    return 0;
}
