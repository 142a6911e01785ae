// Frame time of the renderer on a town-like scene at 1280 x 800 in an offscreen OpenGL context
// (Mesa llvmpipe on machines without a GPU), with the draw calls per frame as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "level/GhostBus.h"
#include "platform/content/picture/Palette.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/runner/Automation.h"
#include "platform/window/FrameRenderer.h"
#include "platform/window/GlWindow.h"
#include "replay/RunRecord.h"
#include "screens/ReplayViewer.h"

namespace {

using nlohmann::json;

void addMesh(br::Engine& e, const std::string& name, const json& mesh, const std::string& colour,
             glm::vec3 pos, float heading = 0, bool shadows = true) {
    br::GameObject* o = e.createObject(name);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalRotation(br::eulerToQuat({0, heading, 0}));
    auto* mr = o->addComponent<br::MeshRenderer>();
    mr->mesh = mesh;
    mr->material.color = br::palette::hex(colour);
    mr->castShadows = shadows;
}

}  // namespace

namespace {

// A 6 x 6 grid of blocks: roads between them, houses, trees, lamps, parked cars and people.
void buildTown(br::Engine& e) {
    const char* walls[] = {"#E8D8C4", "#D98E73", "#8FB8DE", "#C9C2B8", "#F4E3B2"};
    const char* cars[] = {"#D94F4F", "#3F7FBF", "#4CAF7A", "#E8E8E8", "#F2B33D"};
    addMesh(e, "Ground", {{"shape", "plane"}, {"size", {600, 600}}}, "#7BBF5E", {0, 0, 0}, 0, false);
    const float block = 40.0f;
    int n = 0;
    for (int i = -3; i <= 3; ++i) {
        const float x = static_cast<float>(i) * block;
        addMesh(e, "RoadZ",
                {{"shape", "road"}, {"points", {{x, -140}, {x, 140}}}, {"width", 7}, {"sidewalk", 2}},
                "#3C4048", {0, 0.02f, 0}, 0, false);
        addMesh(e, "RoadX",
                {{"shape", "road"}, {"points", {{-140, x}, {140, x}}}, {"width", 7}, {"centerLine", "none"}},
                "#3C4048", {0, 0.021f, 0}, 0, false);
    }
    for (int bx = -3; bx < 3; ++bx)
        for (int bz = -3; bz < 3; ++bz) {
            const float cx = (static_cast<float>(bx) + 0.5f) * block,
                        cz = (static_cast<float>(bz) + 0.5f) * block;
            for (int k = 0; k < 4; ++k, ++n) {
                const float ox = (k % 2 ? 1.0f : -1.0f) * 9.0f, oz = (k / 2 ? 1.0f : -1.0f) * 9.0f;
                const float h = 5.0f + static_cast<float>((n * 7) % 5) * 3.0f;
                addMesh(e, "House", {{"shape", "house"}, {"size", {10, h, 10}}}, walls[n % 5],
                        {cx + ox, 0, cz + oz}, static_cast<float>(90 * (n % 4)));
            }
            addMesh(e, "Tree", {{"shape", "tree"}, {"height", 6}}, "#4E9A45", {cx - 16, 0, cz}, 0);
            addMesh(e, "Tree", {{"shape", "tree"}, {"height", 5}, {"style", "pine"}}, "#4E9A45",
                    {cx + 16, 0, cz}, 0);
            addMesh(e, "Tree", {{"shape", "tree"}, {"height", 5.5}}, "#2F6B3A", {cx, 0, cz - 16}, 0);
            addMesh(e, "Lamp", {{"shape", "streetLight"}}, "#9AA3AD", {cx - 16.5f, 0.15f, cz - 16.5f}, 45);
            addMesh(e, "Car", {{"shape", "car"}}, cars[n % 5], {cx - 20 + 1.75f, 0, cz + 6}, 0);
            addMesh(e, "Person", {{"shape", "person"}}, cars[(n + 2) % 5], {cx - 17.5f, 0.15f, cz + 10}, 90);
            addMesh(e, "Person", {{"shape", "person"}}, walls[(n + 1) % 5], {cx + 17.5f, 0.15f, cz - 3}, -90);
        }
    addMesh(e, "Bus", {{"shape", "bus"}}, "#F2B33D", {1.75f, 0, 0}, 0);
    br::GameObject* cam = e.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<br::Camera>();
    cam->transform().setLocalPosition({1.75f, 6.0f, -14.0f});
    cam->transform().setLocalRotation(br::eulerToQuat({14, 0, 0}));
    // The driving HUD's pictures.
    for (auto [name, x, y] : {std::tuple{"SteeringWheel", 0.03f, 0.04f},
                              {"AccelUp", 0.9f, 0.05f},
                              {"BreakUp", 0.76f, 0.05f},
                              {"HealthBar0", 0.02f, 0.88f},
                              {"PauseIcon", 0.9f, 0.85f}}) {
        br::GameObject* o = e.createObject(name);
        o->transform().setLocalPosition({x, y, 1});
        o->transform().setLocalScale({0, 0, 1});
        auto* st = o->addComponent<br::ScreenTexture>();
        st->texture = e.resources().texture(name);
        if (st->texture)
            st->pixelInset = {0, 0, static_cast<float>(st->texture->width),
                              static_cast<float>(st->texture->height)};
    }
    br::GameObject* clock = e.createObject("Clock");
    clock->transform().setLocalPosition({640, 740, 0});
    auto* t = clock->addComponent<br::UIText>();
    t->text = "02:35";
    t->fontSize = 56;
    t->bold = true;
    t->size = {300, 80};
    t->anchor = {0.5f, 1.0f};
}

// Runs `body` with an offscreen OpenGL context, 1280 x 800 unless asked (Mesa llvmpipe without a GPU),
// or marks the benchmark skipped when none can be had.
template <class Body>
void withGlContext(benchmark::State& state, Body&& body, int width = 1280, int height = 800) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    {
        br::GlWindow window;
        std::string error;
        if (!window.open("bench", width, height, error)) {
            state.SkipWithError(error.c_str());
        } else {
            int w = 0, h = 0;
            window.drawableSize(w, h);
            body(w, h);
        }
    }
    SDL_Quit();
}

// Per-frame spread: the median and the slowest 1 % of frames.
void reportFrameTimes(benchmark::State& state, std::vector<double>& frameMs) {
    std::sort(frameMs.begin(), frameMs.end());
    if (frameMs.empty()) return;
    state.counters["p50_ms"] = frameMs[frameMs.size() / 2];
    state.counters["p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
}

void BM_RenderTownFrame(benchmark::State& state) {
    withGlContext(state, [&](int w, int h) {
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        br::Engine engine(cfg);
        buildTown(engine);
        engine.setScreenSize(w, h);
        br::FrameRenderer renderer(static_cast<int>(state.range(0)), state.range(0) > 0);
        std::string error;
        if (!renderer.ready(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        br::GameObject* cam = engine.find("Main Camera");
        float z = -14.0f;
        // Warm up: meshes and pictures are built on first sight.
        renderer.renderScene(engine, w, h);
        glFinish();
        std::vector<double> frameMs;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            z += 0.25f;  // drive up the road
            if (z > 100) z = -14;
            glm::vec3 at = cam->transform().localPosition();
            at.z = z;
            cam->transform().setLocalPosition(at);
            renderer.beginFrame();
            renderer.renderScene(engine, w, h);
            renderer.renderGuiAndPages(engine, w, h);
            glFinish();  // count the GPU's work, not just queuing it
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        reportFrameTimes(state, frameMs);
        const br::RenderStats& s = renderer.stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["instances"] = s.instances;
        state.counters["shadow_casters"] = s.shadowCasters;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        int objects = 0;
        engine.forEachObject([&](br::GameObject&) { ++objects; });
        state.counters["objects"] = objects;
    });
}
// A ghost of a run that starts beside the bus, 4 m to its left, and drives ahead at 8 m/s.
void addGhostBeside(br::Engine& engine) {
    br::GameObject* bus = engine.findWithTag("Player");
    if (!bus) return;
    const br::Transform& b = bus->transform();
    runs::RunRecord run;
    for (int i = 0; i <= 600; ++i) {
        const float t = static_cast<float>(i) * 0.1f;
        run.poses.push_back({t, b.position() - b.right() * 4.0f + b.forward() * (8.0f * t), b.rotation()});
    }
    GhostBus::spawn(engine, "truck5", run);
}

// One whole frame of a level as a player sees it: the bus driven by the built-in driver through
// traffic, the engine's frame (physics included), the 3D scene and the HUD. Arguments: the
// multisampling (0: the game's default look; 4: its "high" look, with soft shadows) and the level
// (3: a town by day; 20: the longest night level, lamps and headlights lit).
void levelFrame(benchmark::State& state, bool ghost, int samples, int level, int width = 1280,
                int height = 800, float sceneScale = 1) {
    withGlContext(
        state,
        [&](int w, int h) {
            br::EngineConfig cfg;
            cfg.logToStderr = false;
            br::Engine engine(cfg);
            engine.setScreenSize(w, h);
            engine.prefs().setInt("CurrentLevel", level);
            br::FrameRenderer renderer(samples, samples > 0);
            renderer.setSceneScale(sceneScale);
            std::string error;
            if (!engine.loadSceneNow("MainLevel") || !renderer.ready(error)) {
                state.SkipWithError("the level cannot be shown");
                return;
            }
            double hookMs = 0;
            engine.renderHook = [&] {
                const auto t0 = std::chrono::steady_clock::now();
                renderer.renderScene(engine, w, h);
                hookMs +=
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            };
            for (int i = 0; i < 5; ++i) engine.frame(1.0 / 60.0);  // the bus is spawned on the first frames
            if (ghost) addGhostBeside(engine);
            std::string why;
            if (auto& drive = br::AutomationHooks::instance().autopilot) drive(true, why);
            for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60.0);  // warm up: meshes built on first sight
            glFinish();
            std::vector<double> frameMs;
            double gameMs = 0, collectMs = 0;
            for (auto _ : state) {
                const auto t0 = std::chrono::steady_clock::now();
                renderer.beginFrame();
                hookMs = 0;
                engine.frame(1.0 / 60.0);
                const double frame =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                // The game's own work: the engine's frame without the drawing, and the renderer's walk
                // over the scene (the rest of the drawing is the driver's).
                gameMs += frame - hookMs + renderer.stats().collectMs;
                collectMs += renderer.stats().collectMs;
                renderer.renderGuiAndPages(engine, w, h);
                glFinish();
                frameMs.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
            reportFrameTimes(state, frameMs);
            const br::RenderStats& s = renderer.stats();
            const double frames = std::max<double>(1.0, static_cast<double>(frameMs.size()));
            state.counters["game_cpu_ms"] = gameMs / frames;
            state.counters["collect_ms"] = collectMs / frames;
            state.counters["draw_calls"] = s.drawCalls;
            state.counters["triangles"] = static_cast<double>(s.triangles);
            state.counters["shadow_casters"] = s.shadowCasters;
        },
        width, height);
}
void BM_LevelFrame(benchmark::State& state) {
    levelFrame(state, false, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
// The same with a see-through ghost bus driving beside the bus (its depth and colour passes).
void BM_LevelFrameWithGhost(benchmark::State& state) {
    levelFrame(state, true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
// A fixed number of frames: the same stretch of road in every run, however fast the machine is
// (the cost of a frame depends on where the bus is).
BENCHMARK(BM_LevelFrameWithGhost)
    ->Args({0, 3})
    ->Args({4, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(180);
// The level at a window size with the scene drawn at a render scale (the HUD at full size).
// Arguments: width, height, render scale in percent; level 3, the default look.
void BM_LevelFrameScaled(benchmark::State& state) {
    levelFrame(state, false, 0, 3, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<float>(state.range(2)) / 100.0f);
}
BENCHMARK(BM_LevelFrameScaled)
    ->ArgNames({"w", "h", "scale%"})
    ->Args({1280, 800, 100})
    ->Args({1280, 800, 50})
    ->Args({2340, 1080, 100})
    ->Args({2340, 1080, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(180);
BENCHMARK(BM_LevelFrame)
    ->Args({0, 3})
    ->Args({4, 3})
    ->Args({0, 20})
    ->Args({4, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(180);

// One whole frame of a screen as a player sees it in the game's default look: the main menu
// (first argument 0) beside a level driven by the built-in driver (its number), so that the two
// frames' costs can be set side by side, at a window's width and height. Counters: the median and
// slowest frame, the draw calls.
void BM_ScreenFrame(benchmark::State& state) {
    withGlContext(
        state,
        [&](int w, int h) {
            br::EngineConfig cfg;
            cfg.logToStderr = false;
            br::Engine engine(cfg);
            engine.setScreenSize(w, h);
            const int level = static_cast<int>(state.range(0));
            if (level > 0) engine.prefs().setInt("CurrentLevel", level);
            br::FrameRenderer renderer(0, false);
            std::string error;
            if (!engine.loadSceneNow(level > 0 ? "MainLevel" : "Menu") || !renderer.ready(error)) {
                state.SkipWithError("the screen cannot be shown");
                return;
            }
            engine.renderHook = [&] { renderer.renderScene(engine, w, h); };
            for (int i = 0; i < 5; ++i) engine.frame(1.0 / 60.0);
            std::string why;
            if (level > 0)
                if (auto& drive = br::AutomationHooks::instance().autopilot) drive(true, why);
            for (int i = 0; i < 60; ++i) {  // warm up: meshes and pictures are built on first sight
                renderer.beginFrame();
                engine.frame(1.0 / 60.0);
                renderer.renderGui(engine.gui(), w, h);
            }
            glFinish();
            std::vector<double> frameMs;
            for (auto _ : state) {
                const auto t0 = std::chrono::steady_clock::now();
                renderer.beginFrame();
                engine.frame(1.0 / 60.0);
                renderer.renderGui(engine.gui(), w, h);
                glFinish();
                frameMs.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
            reportFrameTimes(state, frameMs);
            state.counters["draw_calls"] = renderer.stats().drawCalls;
            state.counters["shadow_casters"] = renderer.stats().shadowCasters;
        },
        static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
}
BENCHMARK(BM_ScreenFrame)
    ->ArgNames({"level", "w", "h"})
    ->Args({0, 1280, 800})
    ->Args({3, 1280, 800})
    ->Args({0, 2340, 1080})
    ->Args({3, 2340, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(120);

// The replay viewer in the window at 1x, 2x and 4x: each shown frame runs that many engine frames
// of a recorded run of level 3 (driven by the built-in driver), draws the last one from the behind
// view and the viewer's controls over it. Counters: shown frames and replayed frames per second.
void BM_ReplayViewerFrame(benchmark::State& state) {
    withGlContext(state, [&](int w, int h) {
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        br::Engine engine(cfg);
        engine.setScreenSize(w, h);
        runs::installRecorder(engine);
        engine.prefs().setInt("CurrentLevel", 3);
        std::string why;
        if (!engine.loadSceneNow("MainLevel")) {
            state.SkipWithError("the level cannot be loaded");
            return;
        }
        for (int i = 0; i < 5; ++i) engine.frame(1.0 / 60.0);
        if (auto& drive = br::AutomationHooks::instance().autopilot) drive(true, why);
        for (int i = 0; i < 60 * 600 && engine.sceneName() != "levelcomplete"; ++i) engine.frame(1.0 / 60.0);
        const runs::RunRecord* run = runs::finishedRun();
        br::FrameRenderer renderer;
        if (!run || !renderer.ready(why)) {
            state.SkipWithError("no finished run of level 3 to watch");
            return;
        }
        engine.renderHook = [&] { renderer.renderScene(engine, w, h); };
        if (!ReplayViewer::open(engine, *run)) {
            state.SkipWithError("the run cannot be replayed");
            return;
        }
        engine.frame(1.0 / 60.0);  // the press's frame: the level loads at its end
        ReplayViewer* viewer = ReplayViewer::active();
        viewer->setSpeed(static_cast<int>(state.range(0)));
        for (int i = 0; i < 30; ++i) engine.frameDriver(1.0 / 60.0);  // warm up: meshes built on first sight
        glFinish();
        std::vector<double> frameMs;
        const uint64_t replayedBefore = viewer->engineFrames();
        for (auto _ : state) {
            if (viewer->atEnd()) {
                state.PauseTiming();
                viewer->seek(30);
                state.ResumeTiming();
            }
            const auto t0 = std::chrono::steady_clock::now();
            renderer.beginFrame();
            engine.frameDriver(1.0 / 60.0);
            if (engine.view.overlay) renderer.renderGui(*engine.view.overlay, w, h);
            glFinish();
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        double seconds = 0;
        for (double ms : frameMs) seconds += ms / 1000.0;
        reportFrameTimes(state, frameMs);
        state.counters["shown_fps"] = static_cast<double>(frameMs.size()) / std::max(seconds, 1e-9);
        state.counters["replayed_fps"] =
            static_cast<double>(viewer->engineFrames() - replayedBefore) / std::max(seconds, 1e-9);
        state.counters["draw_calls"] = renderer.stats().drawCalls;
        ReplayViewer::stop();
        engine.renderHook = nullptr;
    });
}
BENCHMARK(BM_ReplayViewerFrame)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Argument: multisampling of the scene (0 is the game's default look, 4 its "high" look).
BENCHMARK(BM_RenderTownFrame)
    ->Arg(4)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
