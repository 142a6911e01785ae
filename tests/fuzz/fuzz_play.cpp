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
#include "platform/Engine.h"
#include "platform/Runner.h"
#include "platform/RunnerScript.h"

namespace {

constexpr double kPlaySeconds = 1.5;
constexpr int kMaxFrames = 100;

// A start scene with a button that plays a sound, a text, a hidden and an off-screen element, and a
// second scene to switch to.
const std::filesystem::path& fixture() {
    static const std::filesystem::path dir = [] {
        const auto assets = brfuzz::freshAssets("play");
        brfuzz::writeFile(assets / "scenes" / "Launch.json", std::string(R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Beep", "components": [{"type": "AudioSource", "clip": "click"}]},
  {"name": "BeepButton", "position": [640, 400, 0],
   "components": [{"type": "UIButton", "size": [200, 100],
                   "onClick": {"target": "/Beep", "handler": "AudioSource.Play"}}],
   "children": [{"name": "BeepLabel", "components": [{"type": "UIText", "text": "Beep"}]}]},
  {"name": "Hidden", "active": false, "position": [100, 100, 0],
   "components": [{"type": "UIButton", "size": [100, 100], "onClick": "AudioSource.Stop"}]},
  {"name": "Offscreen", "position": [5000, 100, 0], "components": [{"type": "UIImage", "size": [100, 100]}]}
]})"));
        brfuzz::writeFile(assets / "scenes" / "Second.json", std::string(R"({"objects": [{"name": "There"}]})"));
        return assets;
    }();
    return dir;
}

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

    br::EngineConfig cfg;
    cfg.assetsDir = fixture().string();
    cfg.adsPath = (fixture() / "ads.json").string();
    cfg.logToStderr = false;
    auto engine = std::make_unique<br::Engine>(cfg);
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
