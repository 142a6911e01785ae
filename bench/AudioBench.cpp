// The sound's cost per frame of a driven level: the mixer summing a frame's worth (1/60 s at 48 kHz)
// of level 3's voices while the bus drives (engine loops, music, ambience, traffic, the stops' talk,
// a door or bell now and then), and the same written out as the headless render does.
#include <benchmark/benchmark.h>

#include "level/JControlledCar.h"
#include "platform/audio/MixedAudio.h"
#include "platform/core/Engine.h"
#include "platform/runner/Automation.h"

namespace {

// Level 3 driven for `seconds` by the built-in driver with `audio` as its sound.
std::unique_ptr<br::Engine> drivenLevel(std::unique_ptr<br::AudioBackend> audio, double seconds) {
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    auto e = std::make_unique<br::Engine>(cfg);
    e->setAudioBackend(std::move(audio));
    e->prefs().setInt("CurrentLevel", 3);
    JControlledCar::CurrentLevelNew = 3;
    if (!e->loadSceneNow("MainLevel")) return nullptr;
    for (int i = 0; i < 5; ++i) e->frame(1.0 / 60.0);
    std::string reason;
    auto& hook = br::AutomationHooks::instance().autopilot;
    if (!hook || !hook(true, reason)) return nullptr;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) e->frame(1.0 / 60.0);
    return e;
}

void BM_MixOneFrameOfALevel(benchmark::State& state) {
    auto owned = std::make_unique<br::MixedAudio>(br::RenderedAudio::kRate, true);
    br::MixedAudio* audio = owned.get();
    auto e = drivenLevel(std::move(owned), 20);
    if (!e) {
        state.SkipWithError("level 3 did not start");
        return;
    }
    std::vector<float> out(800 * 2);
    for (auto _ : state) {
        audio->mixer().mix(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = audio->mixer().voices();
}
BENCHMARK(BM_MixOneFrameOfALevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The audio part of a frame as the render runs it: the sources' places, the listener, the pause and
// the frame's samples mixed, converted and written (to /dev/null).
void BM_RenderOneFrameOfALevel(benchmark::State& state) {
    std::string why;
    auto render = br::RenderedAudio::open("/dev/null", why);
    if (!render) {
        state.SkipWithError(why.c_str());
        return;
    }
    br::RenderedAudio* audio = render.get();
    auto e = drivenLevel(std::move(render), 20);
    if (!e) {
        state.SkipWithError("level 3 did not start");
        return;
    }
    std::vector<br::AudioSource*> sources = e->findAllComponents<br::AudioSource>();
    for (auto _ : state) {
        for (br::AudioSource* s : sources) s->lateUpdate();
        audio->setGamePaused(false);
        audio->endFrame(1.0 / 60.0);
    }
    state.counters["voices"] = audio->mixer().voices();
}
BENCHMARK(BM_RenderOneFrameOfALevel)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
