// Physics step cost: 30 traffic cars (raycast vehicles, 4 wheels each) driving on a ground plane,
// one fixed step of 0.02 s per iteration, scene sync and event reporting included.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Engine.h"

namespace {

void BM_PhysicsStep30Vehicles(benchmark::State& state) {
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    br::Engine e(cfg);
    br::GameObject* ground = e.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<br::BoxCollider>()->size = {1000, 1, 1000};
    std::vector<br::WheelCollider*> wheels;
    for (int i = 0; i < 30; ++i) {
        br::GameObject* car =
            e.instantiate("TrafficCar", {(i % 6) * 8.0f - 20, 0.9f, (i / 6) * 12.0f - 30}, {1, 0, 0, 0});
        // Only the physics is measured: the car's own scripts stay out of it.
        for (auto& c : car->components())
            if (!dynamic_cast<br::Rigidbody*>(c.get()) && !dynamic_cast<br::Collider*>(c.get()))
                c->enabled = false;
        car->getComponentsInChildren<br::WheelCollider>(wheels);
    }
    for (br::WheelCollider* w : wheels) w->motorTorque = 200;  // every car rolls forward
    for (int i = 0; i < 50; ++i) e.physics().step(br::Engine::kFixedStep);
    for (auto _ : state) e.physics().step(br::Engine::kFixedStep);
}
BENCHMARK(BM_PhysicsStep30Vehicles)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

#include "platform/physics/BulletPhysics.h"
#include "platform/runner/Automation.h"
#include "platform/vehicle/VehicleController.h"

namespace {

// A whole level played headless with the built-in driver at the wheel: game seconds simulated
// per CPU second (the "rate" counter), from loading the level to the level-complete screen.
// Beside it, the limit set by the physics library alone: game seconds per second of Bullet's own
// step for the same world ("bullet_rate"), and that step's processor time per run ("bullet_ms").
// A quiet engine with level `level` chosen; null (the benchmark skipped) without the level scene.
// `beforeLoad` sees the engine just before the level loads.
template <typename BeforeLoad>
std::unique_ptr<br::Engine> levelEngine(benchmark::State& state, int level, BeforeLoad beforeLoad) {
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    auto e = std::make_unique<br::Engine>(cfg);
    if (!e->sceneExists("MainLevel")) {
        state.SkipWithError("no level scene");
        return nullptr;
    }
    e->prefs().setInt("CurrentLevel", level);
    beforeLoad(*e);
    e->loadSceneNow("MainLevel");
    return e;
}

void driveLevelHeadless(benchmark::State& state, int level) {
    double gameSeconds = 0, bulletSeconds = 0;
    for (auto _ : state) {
        br::BulletPhysics* bullet = nullptr;
        auto engine = levelEngine(state, level, [&bullet](br::Engine& e) {
            bullet = dynamic_cast<br::BulletPhysics*>(&e.physics());
            if (bullet) bullet->countLibraryStep(true);
        });
        if (!engine) return;
        br::Engine& e = *engine;
        for (int i = 0; i < 3; ++i) e.frame(1.0 / 60);
        br::GameObject* bus = e.findWithTag("Player");
        if (bus && !bus->getComponent<br::VehicleController>()) bus->addComponent<br::VehicleController>();
        std::string reason;
        if (!br::AutomationHooks::instance().autopilot ||
            !br::AutomationHooks::instance().autopilot(true, reason)) {
            state.SkipWithError(reason.c_str());
            return;
        }
        int frames = 0;
        while (e.sceneName() == "MainLevel" && frames < 60 * 600) {
            e.frame(1.0 / 60);
            ++frames;
        }
        gameSeconds += frames / 60.0;
        if (bullet) bulletSeconds += bullet->libraryStepSeconds();
    }
    state.counters["game_seconds"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["rate"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    if (bulletSeconds > 0) {
        state.counters["bullet_rate"] = gameSeconds / bulletSeconds;
        state.counters["bullet_ms"] =
            benchmark::Counter(bulletSeconds * 1e3, benchmark::Counter::kAvgIterations);
    }
}

void BM_Level3DrivenHeadless(benchmark::State& state) {
    driveLevelHeadless(state, 3);
}
BENCHMARK(BM_Level3DrivenHeadless)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The last level: the longest route and the most traffic.
void BM_Level20DrivenHeadless(benchmark::State& state) {
    driveLevelHeadless(state, 20);
}
BENCHMARK(BM_Level20DrivenHeadless)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The longest frame a stored run can ask for: a recorded frame time of 1 s (the most a recording may
// hold) at the largest time scale a run may hold, in level 20 with its traffic driving: the engine's
// cap of fixed steps per frame bounds it.
void BM_LongestDecodedFrame(benchmark::State& state) {
    auto engine = levelEngine(state, 20, [](br::Engine&) {});
    if (!engine) return;
    br::Engine& e = *engine;
    for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);
    e.setTimeScale(10);
    for (auto _ : state) e.frame(1.0);
    state.counters["fixed_steps"] = br::Engine::kMaxFixedSteps;
}
BENCHMARK(BM_LongestDecodedFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

}  // namespace
