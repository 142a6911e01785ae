#pragma once
// Bounds for everything the game reads from outside (command line, scripts, settings, assets):
// files are read only when they are regular files of a sane size, JSON is refused before it is
// parsed when it nests too deep for the recursive code that walks it, and values echoed in
// messages are cut short so that a message stays one readable line.
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace br {

// The largest file any reader takes whole (the biggest scene is about 2 MB).
constexpr std::size_t kMaxInputFileBytes = 64u << 20;
// Deeper JSON than this is refused (scenes nest a few levels; a stack holds a few thousand).
constexpr int kMaxJsonDepth = 256;
// How much of an outside value a message repeats.
constexpr std::size_t kMaxEchoed = 60;

// Reads a regular file of at most `maxBytes` into `out`. False with a short reason ("is a
// directory", "cannot be read", "is larger than 64 MB", ...) otherwise; never reads more than
// `maxBytes` + 1 bytes, so a device or pipe cannot make it grow without end.
bool readInputFile(const std::string& path, std::string& out, std::string& reason,
                   std::size_t maxBytes = kMaxInputFileBytes);

// The byte offset at which `text` (JSON) opens its (maxDepth+1)th nested array or object, or
// npos when it never does. Brackets inside strings do not count.
std::size_t jsonTooDeepAt(std::string_view text, int maxDepth = kMaxJsonDepth);

// An outside value for a message: JSON-quoted (control characters and invalid UTF-8 cannot break
// the line) and cut to `max` bytes with "..." when longer.
std::string echoed(std::string_view text, std::size_t max = kMaxEchoed);

// Whether an outside number lies in [lo, hi]; NaN and the infinities never do.
inline bool finiteIn(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

}  // namespace br
