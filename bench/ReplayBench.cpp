// What recording a run costs: the time to record one frame and the bytes a minute takes (the
// "KiB_per_minute" counter) for key, pad and touch driving; and how fast a stored run replays headless
// (the "x_realtime" counter: seconds of the run per second of replay).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/input/InputRecording.h"
#include "platform/runner/Automation.h"
#include "replay/ReplaySession.h"
#include "replay/RunRecord.h"

namespace {

enum Style { kKeys, kPad, kTouch };

// Frame `i` of a minute of driving in a window (deltas that jitter on the 0.1 ms grid): keys held and
// switched every second or two, a stick swept back and forth, or a finger on the wheel that moves every
// frame.
br::Input drivingFrame(Style style, int i, const br::Input& previous) {
    br::Input in = previous;
    in.keyDown.fill(false);
    in.keyUp.fill(false);
    switch (style) {
        case kKeys: {
            const bool left = (i / 90) % 3 == 1, right = (i / 110) % 4 == 2;
            const auto set = [&](br::Key k, bool held) {
                const size_t n = static_cast<size_t>(k);
                in.keyDown[n] = held && !in.keyHeld[n];
                in.keyUp[n] = !held && in.keyHeld[n];
                in.keyHeld[n] = held;
            };
            set(br::Key::Up, (i / 200) % 5 != 4);
            set(br::Key::Left, left);
            set(br::Key::Right, right);
            break;
        }
        case kPad:
            in.gamepad.connected = true;
            in.gamepad.steer = br::quantizeAxis(0.6f * std::sin(static_cast<float>(i) * 0.02f));
            in.gamepad.throttle = br::quantizeAxis((i / 240) % 4 == 3 ? 0.0f : 0.8f);
            in.gamepad.brake = br::quantizeAxis((i / 240) % 4 == 3 ? 0.5f : 0.0f);
            break;
        case kTouch: {
            const glm::vec2 at =
                br::quantizePosition({184.0f + 60.0f * std::sin(static_cast<float>(i) * 0.03f),
                                      187.0f + 20.0f * std::cos(i * 0.05f)});
            const glm::vec2 before = in.touches.empty() ? at : in.touches[0].position;
            in.touches = {
                {0, in.touches.empty() ? br::TouchPhase::Began : br::TouchPhase::Moved, at, at - before},
                {1, br::TouchPhase::Stationary, {1100, 90}, {0, 0}}};
            break;
        }
    }
    return in;
}

void BM_RecordFrame(benchmark::State& state) {
    const Style style = static_cast<Style>(state.range(0));
    constexpr int kMinute = 3600;
    std::vector<br::Input> frames;
    br::Input in;
    for (int i = 0; i < kMinute; ++i) frames.push_back(in = drivingFrame(style, i, in));
    br::InputRecorder rec;
    size_t i = 0;
    for (auto _ : state) {
        rec.add(br::quantizeFrameDelta(1.0 / 60.0 + 0.0004 * std::sin(static_cast<double>(i))),
                frames[i % kMinute]);
        if (++i % kMinute == 0) {
            state.PauseTiming();
            rec.clear();
            state.ResumeTiming();
        }
    }
    br::InputRecorder minute;
    for (int k = 0; k < kMinute; ++k)
        minute.add(br::quantizeFrameDelta(1.0 / 60.0 + 0.0004 * std::sin(static_cast<double>(k))), frames[k]);
    state.counters["KiB_per_minute"] = static_cast<double>(minute.bytes().size()) / 1024.0;
    state.SetLabel(style == kKeys ? "keys" : style == kPad ? "pad" : "touch");
}
BENCHMARK(BM_RecordFrame)->Arg(kKeys)->Arg(kPad)->Arg(kTouch)->Unit(benchmark::kMicrosecond);

// Level 3 driven by the built-in driver in a fresh engine, recorded as the game records every attempt.
std::optional<runs::RunRecord> recordLevel(br::Engine& e, int level) {
    e.prefs().setInt("CurrentLevel", level);
    e.prefs().setInt("Score", 700);
    if (!e.loadSceneNow("MainLevel")) return std::nullopt;
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60.0);
    std::string why;
    auto& autopilot = br::AutomationHooks::instance().autopilot;
    if (!autopilot || !autopilot(true, why)) return std::nullopt;
    for (int i = 0; i < 60 * 900 && e.sceneName() == "MainLevel"; ++i) e.frame(1.0 / 60.0);
    return runs::bestRun(e.prefs(), level, "truck5");
}

void BM_ReplayHeadless(benchmark::State& state) {
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    br::Engine e(cfg);
    runs::installRecorder(e);
    const auto run = recordLevel(e, static_cast<int>(state.range(0)));
    if (!run) {
        state.SkipWithError("the level was not recorded");
        return;
    }
    double played = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!runs::ReplaySession::start(e, *run, true)) {
            state.SkipWithError("the replay did not start");
            return;
        }
        const double from = e.unscaledTime();
        while (!runs::ReplaySession::active()->finished()) e.frame(1.0 / 60.0);
        played += e.unscaledTime() - from;
        runs::ReplaySession::stop();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_realtime"] = wall > 0 ? played / wall : 0;
    state.counters["input_bytes"] = static_cast<double>(run->inputs.size());
}
BENCHMARK(BM_ReplayHeadless)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
