// The level scene with all twenty levels in it: how long it takes to load at the start of a level,
// and how long the built-in driver needs to finish each level (game seconds, as counter
// "gameSeconds"; the wall time is what a headless run of the level costs).
#include <benchmark/benchmark.h>

#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "platform/runner/Automation.h"

namespace {

br::EngineConfig quietConfig() {
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    return cfg;
}

bool startLevel(br::Engine& e, int level) {
    e.prefs().setInt("CurrentLevel", level);
    JControlledCar::CurrentLevelNew = level;
    return e.loadSceneNow("MainLevel");
}

// Loading the scene and its first frame: the level object switched on, the bus placed.
void BM_MainLevelLoad(benchmark::State& state) {
    br::Engine e(quietConfig());
    if (!e.sceneExists("MainLevel")) {
        state.SkipWithError("no level scene");
        return;
    }
    for (auto _ : state) {
        if (!startLevel(e, static_cast<int>(state.range(0)))) {
            state.SkipWithError("the level scene did not load");
            return;
        }
        e.frame(1.0 / 60.0);
        state.PauseTiming();
        e.loadSceneNow("Launch");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainLevelLoad)
    ->Arg(1)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DriverFinishesLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double gameSeconds = 0;
    for (auto _ : state) {
        br::Engine e(quietConfig());
        if (!e.sceneExists("MainLevel") || !startLevel(e, level)) {
            state.SkipWithError("the level scene did not load");
            return;
        }
        for (int i = 0; i < 5; ++i) e.frame(1.0 / 60.0);
        std::string reason;
        if (!br::AutomationHooks::instance().autopilot(true, reason)) {
            state.SkipWithError(reason.c_str());
            return;
        }
        int frames = 0;
        while (frames < 60 * 900 && e.sceneName() == "MainLevel") {
            e.frame(1.0 / 60.0);
            ++frames;
        }
        if (e.sceneName() != "levelcomplete") {
            state.SkipWithError("the driver did not finish the level");
            return;
        }
        gameSeconds = frames / 60.0;
    }
    state.counters["gameSeconds"] = gameSeconds;
}
BENCHMARK(BM_DriverFinishesLevel)
    ->DenseRange(1, 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
