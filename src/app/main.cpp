// busride: the game. Plays in a window by default; --headless runs it without window, sound
// device or GPU for tests, benchmarks and outside checks (docs/automation.md).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/AssetsDir.h"
#include "platform/Engine.h"
#include "platform/MixedAudio.h"
#include "platform/OutsideInput.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/Runner.h"
#include "platform/ads/AdSettings.h"
#include "platform/window/LaunchTimes.h"
#include "platform/window/Window.h"
#include "replay/ReplaySession.h"
#include "state/Catalog.h"
#include "state/SceneNames.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/Snapshot.h"
#endif

namespace {

std::string defaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/busride/progress.db";
}

constexpr int kMinScreen = 16, kMaxScreen = 16384;

// One line on stderr about a command-line value; exit status 2.
int badOption(const std::string& option, const std::string& what) {
    std::fprintf(stderr, "busride: %s: %s\n", option.c_str(), what.c_str());
    return 2;
}

// The run times the command line takes: a number of seconds from 0 to a day (NaN, infinity and
// text are no time, and a run planned for longer would never end in practice).
std::optional<std::string> checkSeconds(const std::optional<double>& v) {
    if (v && !(*v >= 0 && *v <= br::kMaxRunSeconds))
        return "takes seconds from 0 to " + std::to_string(static_cast<int>(br::kMaxRunSeconds));
    return std::nullopt;
}

constexpr size_t kMaxArgumentBytes = 4096;

#ifdef __EMSCRIPTEN__
br::Engine* pageEngine = nullptr;

// The page's part of the game: the store's file system is flushed to IndexedDB after every commit
// (the page's busrideFlush), and the page may look at the game (never change it).
void attachToPage(br::Engine& engine) {
    pageEngine = &engine;
    engine.prefs().onCommit = [] {
        EM_ASM({
            if (Module.busrideFlush) Module.busrideFlush();
        });
    };
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// For the page and its tests: a snapshot of the running game as JSON, with the objects named in
// `objectsJson` (a JSON list of names, as for the runner's dump action). The text lives until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* busride_snapshot(const char* objectsJson) {
    static std::string text;
    std::vector<std::string> objects;
    const auto names = nlohmann::json::parse(objectsJson ? objectsJson : "[]", nullptr, false);
    if (names.is_array())
        for (const auto& n : names)
            if (n.is_string()) objects.push_back(n.get<std::string>());
    text = pageEngine ? br::makeSnapshot(*pageEngine, objects)
                            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                      : "null";
    return text.c_str();
}

// For the page: the strips of the screen that a notch, rounded corners or a home indicator cover
// (the page's env(safe-area-inset-*), in CSS pixels), and the canvas pixels per CSS pixel. The HUD
// and the menus keep out of the strips from the next frame on.
extern "C" EMSCRIPTEN_KEEPALIVE void busride_set_safe_area(float left, float top, float right, float bottom,
                                                           float pixelsPerPoint) {
    if (!pageEngine) return;
    pageEngine->setPixelsPerPoint(pixelsPerPoint);
    const float p = pageEngine->pixelsPerPoint();
    const auto px = [p](float v) { return v > 0.0f && v < 1e5f ? v * p : 0.0f; };
    pageEngine->setSafeInsets({px(left), px(top), px(right), px(bottom)});
}

// The screen pixel (origin bottom left) at the centre of a game element named as for the runner's
// press action, as JSON [x, y], or the reason it is not on screen as a JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* busride_locate(const char* target) {
    static std::string text;
    std::string reason = "the game is not running";
    std::optional<glm::vec2> at;
    if (pageEngine && target) at = br::Runner::locateTarget(*pageEngine, target, reason);
    text = at ? nlohmann::json::array({at->x, at->y}).dump()
              : nlohmann::json(reason).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}
#endif

int main(int argc, char** argv) {
    br::launch::mark("main");
    // Values are echoed in messages and some are kept for the whole run: refuse absurd lengths first.
    for (int i = 1; i < argc; ++i) {
        if (std::strlen(argv[i]) > kMaxArgumentBytes) {
            const std::string option = i > 1 && argv[i - 1][0] == '-' ? argv[i - 1] : br::echoed(argv[i]);
            return badOption(option.size() > kMaxArgumentBytes ? br::echoed(option) : option,
                             "the value is " + std::to_string(std::strlen(argv[i])) +
                                 " bytes long; at most " + std::to_string(kMaxArgumentBytes));
        }
    }

    CLI::App app{"Bus Ride: drive the bus through town, stop by stop."};
    bool headless = false, trace = false;
    std::string screen = "1280x800", prefs = defaultPrefsPath(), ads, platform = "desktop", script, dump,
                exitOnScene, screenshot, seedText = "1", assets = br::defaultAssetsDir();
    std::optional<double> exitAfter, maxRunTime;
    app.add_flag("--headless", headless, "no window, no audio device, no GPU; frames of exactly 1/60 s");
    app.add_option("--screen", screen, "screen size in pixels, WxH");
    std::string safeArea;
    app.add_option("--safe-area", safeArea,
                   "strips of the screen the HUD and menus keep out of, in pixels: LEFT,TOP,RIGHT,BOTTOM");
    app.add_option("--prefs", prefs, "the progress store file");
    app.add_option("--ads", ads, "settings of the advertisement networks (JSON)");
    app.add_option("--platform", platform, "desktop or android")
        ->check(CLI::IsMember({"desktop", "android"}));
    app.add_option("--seed", seedText, "seed of the game's random numbers, 0 to 18446744073709551615");
    app.add_option("--script", script, "actions to perform at given run times (JSON lines)");
    app.add_flag("--trace", trace, "write the event trace (JSON lines) to standard output");
    app.add_option("--dump", dump, "write a snapshot to this file at exit");
    app.add_option("--exit-after", exitAfter, "stop after this many seconds of run time");
    app.add_option("--exit-on-scene", exitOnScene, "stop after the first frame of this scene");
    app.add_option(
        "--max-run-time", maxRunTime,
        "headless: stop after this many seconds of run time whatever else is planned (default: a run "
        "without --exit-after or exit action stops after 3600 s)");
    app.add_option("--screenshot", screenshot, "windowed: save the last frame as PNG at exit");
    std::string quality = "low";
    app.add_option("--quality", quality,
                   "windowed: the 3D scene's look, low (fast on any machine) or high (smoothed edges, "
                   "soft shadows)")
        ->check(CLI::IsMember({"low", "high"}));
    app.add_option("--assets", assets, "the game's assets folder");
    std::string audioOut;
    app.add_option("--audio-out", audioOut,
                   "headless: write what the game would play to this WAV file (48 kHz, 16-bit stereo), "
                   "frame by frame in run time");
    std::optional<int> replayLevel;
    std::string replayBus;
    app.add_option("--replay", replayLevel,
                   "play the best run of this level (1 to 20) stored in the progress store, then end")
        ->check(CLI::Range(1, 20));
    app.add_option("--replay-bus", replayBus,
                   "with --replay: the bus whose best run to play (default: truck5)");
    bool registry = false;
    app.add_flag(
        "--registry", registry,
        "print the component registry (classes, fields with types, operations, shared values) as JSON "
        "and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        for (char& c : what)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "busride: %s (see --help)\n", what.c_str());
        return 2;
    }

    if (registry) {
        nlohmann::json described = br::Registry::instance().describe();
        described["catalog"] = catalog::describe();  // the levels and buses, for the level builder
        std::printf("%s\n", described.dump(1).c_str());
        return 0;
    }

    // Digits only, checked by hand: "-1" must not wrap round to a huge number, nor 26 digits saturate.
    const auto whole = [](const std::string& text, size_t maxDigits, unsigned long long& out) {
        if (text.empty() || text.size() > maxDigits ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        errno = 0;
        out = std::strtoull(text.c_str(), nullptr, 10);
        return errno != ERANGE;
    };
    const size_t x = screen.find('x');
    unsigned long long w = 0, h = 0;
    if (x == std::string::npos || !whole(screen.substr(0, x), 5, w) || !whole(screen.substr(x + 1), 5, h) ||
        w < kMinScreen || w > kMaxScreen || h < kMinScreen || h > kMaxScreen) {
        return badOption("--screen", "takes WIDTHxHEIGHT in pixels from " + std::to_string(kMinScreen) +
                                         " to " + std::to_string(kMaxScreen) + ", e.g. 1280x800 (got " +
                                         br::echoed(screen) + ")");
    }
    const int width = static_cast<int>(w), height = static_cast<int>(h);

    br::Engine::Insets insets;
    if (!safeArea.empty()) {
        std::vector<std::string> parts{""};
        for (char c : safeArea) {
            if (c == ',')
                parts.emplace_back();
            else
                parts.back() += c;
        }
        unsigned long long side[4] = {0, 0, 0, 0};
        bool ok = parts.size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) ok = whole(parts[i], 5, side[i]);
        // The insets must leave some of the screen to lay out in.
        if (!ok || side[0] + side[2] >= w || side[1] + side[3] >= h)
            return badOption("--safe-area",
                             "takes LEFT,TOP,RIGHT,BOTTOM in whole pixels that leave part of "
                             "the screen, e.g. 47,0,47,21 (got " +
                                 br::echoed(safeArea) + ")");
        insets = {static_cast<float>(side[0]), static_cast<float>(side[1]), static_cast<float>(side[2]),
                  static_cast<float>(side[3])};
    }

    unsigned long long seed = 0;
    if (!whole(seedText, 20, seed))
        return badOption("--seed", "takes a whole number from 0 to 18446744073709551615 (got " +
                                       br::echoed(seedText) + ")");
    if (auto why = checkSeconds(exitAfter)) return badOption("--exit-after", *why);
    if (auto why = checkSeconds(maxRunTime)) return badOption("--max-run-time", *why);
    if (!replayBus.empty() && !replayLevel) return badOption("--replay-bus", "needs --replay");
    if (!audioOut.empty() && !headless) return badOption("--audio-out", "needs --headless");

    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec))
        return badOption("--assets", br::echoed(assets) + " is not a folder");
    if (!exitOnScene.empty()) {
        // A scene that does not exist would never come: the run would only end at its time limit.
        br::Resources resources(assets);
        if (!resources.sceneExists(exitOnScene))
            return badOption("--exit-on-scene",
                             "there is no scene " + br::echoed(exitOnScene) + " in " + br::echoed(assets));
    }
    if (!ads.empty()) {
        // Settings named on the command line are used as given or not at all.
        std::string why;
        if (!br::ads::readAdSettings(ads, why))
            return badOption("--ads", "ads settings " + br::echoed(ads) + ": " + why);
    }

    std::vector<br::ScriptAction> actions;
    if (!script.empty()) {
        auto parsed = br::loadRunnerScript(script);
        if (auto* err = std::get_if<br::ScriptError>(&parsed)) {
            // A file that cannot be read is a fault of the command line; a bad line one of the script.
            if (err->line == 0) return badOption("--script", err->reason);
            std::fprintf(stderr, "busride: %s\n", br::formatScriptError(script, *err).c_str());
            return 3;
        }
        actions = std::move(std::get<std::vector<br::ScriptAction>>(parsed));
    }

    br::EngineConfig cfg;
    cfg.screenWidth = width;
    cfg.screenHeight = height;
    cfg.seed = seed;
    cfg.prefsPath = prefs;
    cfg.assetsDir = assets;
    cfg.adsPath = ads.empty() ? assets + "/ads.json" : ads;
    cfg.platform = platform;
    cfg.headless = headless;
    // Nothing runs after the engine here, so its memory goes back with the process.
    cfg.leaveMemoryAtExit = headless;
    // With the trace on, diagnostics travel as "log" events; stderr stays for errors.
    cfg.logToStderr = !trace;
    br::Engine engine(cfg);
    engine.setSafeInsets(insets);
    br::launch::mark("engine made");
    if (!audioOut.empty()) {
        std::string why;
        auto render = br::RenderedAudio::open(audioOut, why);
        if (!render) return badOption("--audio-out", why);
        engine.setAudioBackend(std::move(render));
    }
    runs::installRecorder(engine);
#ifdef __EMSCRIPTEN__
    attachToPage(engine);
#endif

    br::RunOptions run;
    run.headless = headless;
    run.scriptPath = script;
    run.trace = trace;
    run.dumpPath = dump;
    run.exitAfter = exitAfter;
    run.exitOnScene = exitOnScene;
    run.maxRunTime = maxRunTime;
    run.replayLevel = replayLevel;
    run.replayBus = replayBus;
    br::Runner runner(engine, run, std::move(actions));
    // A replay's copy of the store goes before the engine does; the real one comes back.
    const auto finish = [&runner] {
        const int status = runner.finish();
        runs::ReplaySession::stop();
        return status;
    };
    if (!runner.begin()) return finish();
    br::launch::mark("start scene loaded");

    if (headless) {
        while (runner.step(1.0 / 60.0)) {
        }
        return finish();
    }
    br::WindowOptions win;
    win.width = width;
    win.height = height;
    win.screenshotPath = screenshot;
    win.quality = quality;
    // The launch hands over to the menu after its second.
    if (run.startScene == scenes::kLaunch) win.sceneAhead = scenes::kMenu;
    win.ended = [&](int rc) {
        // Only in the browser, where runWindow does not return.
        const int status = finish();
        std::exit(status != 0 ? status : rc);
    };
    const int rc = br::runWindow(engine, win, [&](double dt) { return runner.step(dt); });
    const int status = finish();
    return status != 0 ? status : rc;
}
