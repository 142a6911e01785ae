// The runner's script parser on arbitrary text: it must give actions or one error line, nothing else.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>

#include "platform/runner/RunnerScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    auto parsed = br::parseRunnerScript(in);
    if (auto* err = std::get_if<br::ScriptError>(&parsed)) {
        const std::string line = br::formatScriptError("fuzz.jsonl", *err);
        if (line.find('\n') != std::string::npos) __builtin_trap();  // an error is one line
    }
    return 0;
}
