// The engine's own costs: one frame of a busy scene, and loading a big scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace {

// A component that has every per-frame hook and does a little work in each.
class EveryHook : public br::Component {
public:
    float acc = 0;
    void fixedUpdate() override { acc += 1.0f; }
    void update() override { acc += br::engine().deltaTime(); }
    void lateUpdate() override { acc *= 0.999f; }
    void onGUI(br::Gui&) override { acc += 0.5f; }
    void onTriggerEnter(br::Collider&) override {}
    void onCollisionEnter(const br::Collision&) override {}
};

}  // namespace

BR_COMPONENT(EveryHook) {
    c.field("acc", &EveryHook::acc);
}

namespace {

std::string benchAssets(int objects) {
    const auto dir = std::filesystem::temp_directory_path() / ("busride-bench-" + std::to_string(objects));
    std::filesystem::create_directories(dir / "scenes");
    nlohmann::json list = nlohmann::json::array();
    // Groups of ten under a parent, as a level's props are.
    for (int g = 0; g < objects / 10; ++g) {
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < 9; ++i)
            children.push_back({{"name", "Prop" + std::to_string(g) + "_" + std::to_string(i)},
                                {"position", {i * 2.0, 0.0, g * 3.0}},
                                {"rotation", {0, i * 10.0, 0}},
                                {"components", {{{"type", "EveryHook"}, {"acc", 0.0}}}}});
        list.push_back({{"name", "Group" + std::to_string(g)},
                        {"position", {0, 0, g * 5.0}},
                        {"components", {{{"type", "EveryHook"}}}},
                        {"children", children}});
    }
    std::ofstream(dir / "scenes" / "Big.json") << nlohmann::json{{"objects", list}}.dump();
    return dir.string();
}

br::EngineConfig config(const std::string& dir) {
    br::EngineConfig cfg;
    cfg.assetsDir = dir;
    cfg.logToStderr = false;
    return cfg;
}

void BM_EngineFrame2000Objects(benchmark::State& state) {
    br::Engine e(config(benchAssets(2000)));
    e.loadSceneNow("Big");
    e.frame(1.0 / 60.0);
    for (auto _ : state) e.frame(1.0 / 60.0);
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_EngineFrame2000Objects)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneFile5000Objects(benchmark::State& state) {
    const std::string dir = benchAssets(5000);
    br::Engine e(config(dir));
    const std::string path = dir + "/scenes/Big.json";
    for (auto _ : state) {
        // Read, parse and build every time: what a scene change costs the first time.
        const nlohmann::json j = br::readJsonFile(path);
        auto roots = br::SceneLoader::buildScene(j, path, e.resources());
        benchmark::DoNotOptimize(roots.data());
    }
}
BENCHMARK(BM_LoadSceneFile5000Objects)->Unit(benchmark::kMillisecond);

void BM_SceneChange5000Objects(benchmark::State& state) {
    br::Engine e(config(benchAssets(5000)));
    for (auto _ : state) e.loadSceneNow("Big");  // parsed file cached; build, destroy old, create
}
BENCHMARK(BM_SceneChange5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
