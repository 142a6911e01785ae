// Random script actions played on a headless engine over a small fixture scene, as the runner plays a
// test script: presses, gestures, keys, prefs, scene loads and snapshots in any order and at any time.
// Each input plays at most a second and a half of game time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include "FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/runner/Runner.h"
#include "platform/runner/RunnerScript.h"

namespace {

constexpr double kPlaySeconds = 1.5;
constexpr int kMaxFrames = 100;

// The fixture (tests/fuzz/play-assets): a start scene with a button that plays a sound, a text, a
// hidden and an off-screen element, and a second scene to switch to.
const std::filesystem::path kFixture = BUSRIDE_FUZZ_PLAY_ASSETS;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    auto parsed = br::parseRunnerScript(in);
    auto* actions = std::get_if<std::vector<br::ScriptAction>>(&parsed);
    if (!actions) return 0;  // the parser has a target of its own
    // Snapshots go to this process's folder only, whatever path the input names.
    const std::string dump = (brfuzz::scratch() / "play-dump.json").string();
    for (auto& a : *actions)
        if (a.kind == br::ScriptAction::Kind::Dump) a.path = dump;

    auto engine = brfuzz::engineOn(kFixture);
    br::RunOptions run;
    run.headless = true;
    run.exitAfter = kPlaySeconds;
    run.dumpPath = dump;
    br::Runner runner(*engine, run, std::move(*actions));
    if (runner.begin())
        for (int i = 0; i < kMaxFrames && runner.step(1.0 / 60.0); ++i) {
        }
    runner.finish();
    return 0;
}
