// The advertisement settings reader on an arbitrary file: the settings or the shipped defaults with one
// line, and every network always present.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/ads/AdSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = brfuzz::scratch() / "ads.json";
    brfuzz::writeFile(path, data, size);
    int lines = 0;
    const br::ads::AdSettings s =
        br::ads::loadAdSettings(path.string(), [&](const std::string&) { ++lines; });
    if (lines > 1) __builtin_trap();
    for (const char* n : {"A", "B", "C", "video"})
        if (!s.networks.count(n)) __builtin_trap();
    return 0;
}
