// Wall time the menus add on top of the waits the game itself asks for: the launch into the main
// menu (the ad wrapper waits 1 s of game time, 60 headless frames), and loading the level scene
// through the loading screen (1 s more).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/content/picture/TexturePainter.h"
#include "platform/content/sound/SoundClips.h"
#include "platform/core/Engine.h"
#include "platform/scene/Resources.h"
#include "state/Loading.h"

namespace {

br::EngineConfig headlessConfig() {
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    return cfg;
}

// Runs headless frames until the first frame of `scene` has run; false after `limit` frames.
bool runUntilFirstFrameOf(br::Engine& e, const std::string& scene, int limit) {
    for (int i = 0; i < limit; ++i) {
        const bool there = e.sceneName() == scene;
        e.frame(1.0 / 60.0);
        if (there) return true;
    }
    return false;
}

void BM_LaunchToMenu(benchmark::State& state) {
    for (auto _ : state) {
        br::Engine e(headlessConfig());
        if (!e.loadSceneNow("Launch") || !runUntilFirstFrameOf(e, "Menu", 200)) {
            state.SkipWithError("the menu was not reached");
            return;
        }
    }
}
BENCHMARK(BM_LaunchToMenu)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The launch picture painted for a 1280 x 800 window: what the first windowed frame waits for.
void BM_PaintLaunchPicture(benchmark::State& state) {
    br::Resources res(BUSRIDE_ASSETS_DIR);
    const br::TextureHandle t = res.texture("LoadingPicture");
    if (!t) {
        state.SkipWithError("no LoadingPicture texture");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(br::paintTexture(*t, 1.0f).premultiplied().data());
}
BENCHMARK(BM_PaintLaunchPicture)->Unit(benchmark::kMillisecond);

// Synthesizing one clip at the mixer's rate (the menu's music is the one the menu waits for).
void BM_SynthesizeClip(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(br::synthesizeClip(name, 44100).samples.data());
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, music_menu, "music_menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, click, "click")->Unit(benchmark::kMillisecond);

void BM_LoadingIntoMainLevel(benchmark::State& state) {
    if (!std::filesystem::exists(std::string(BUSRIDE_ASSETS_DIR) + "/scenes/MainLevel.json")) {
        state.SkipWithError("no MainLevel scene yet");
        return;
    }
    br::Engine e(headlessConfig());
    e.prefs().setInt("CurrentLevel", 2);
    e.loadSceneNow("Menu");
    for (auto _ : state) {
        Loading::levelName = "MainLevel";
        e.loadScene("Loading");
        e.frame(1.0 / 60.0);
        if (!runUntilFirstFrameOf(e, "MainLevel", 200)) {
            state.SkipWithError("the level was not reached");
            return;
        }
        state.PauseTiming();
        e.loadSceneNow("Menu");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadingIntoMainLevel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
