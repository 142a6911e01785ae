// busride: the game. Plays in a window by default; --headless runs it without window, sound
// device or GPU for tests, benchmarks and outside checks (docs/automation.md).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/JControlledCar.h"
#include "platform/ads/AdSettings.h"
#include "platform/audio/MixedAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/OutsideInput.h"
#include "platform/core/Registry.h"
#include "platform/runner/Runner.h"
#include "platform/scene/AssetsDir.h"
#include "platform/scene/Resources.h"
#include "platform/window/LaunchTimes.h"
#include "platform/window/Window.h"
#include "replay/ReplaySession.h"
#include "state/Catalog.h"
#include "state/SceneNames.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/runner/Automation.h"
#include "platform/scene/Snapshot.h"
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

#ifdef __EMSCRIPTEN__
// For the page: the player is called away (the page hidden, the window left), which the browser
// tells the page at once while it may hold back the game's next frame for as long as it is away.
extern "C" EMSCRIPTEN_KEEPALIVE void busride_interrupt() {
    if (pageEngine) pageEngine->inputQueue().interrupt();
}

// For the page's tests, as the runner's ads action: makes network "A", "B", "C" or "video" report an
// advertisement ready or not whatever its loads do, so that a test need not wait for a load.
extern "C" EMSCRIPTEN_KEEPALIVE void busride_set_ad_ready(const char* network, int ready) {
    if (pageEngine && network && br::AutomationHooks::instance().adsReady)
        br::AutomationHooks::instance().adsReady(network, ready != 0);
}

// For the page, which keeps the screen on while a level is driven and offers fullscreen in the
// menus: 1 on the main menu, 2 in a level that is paused, held or over, 3 while a level is driven,
// 0 anywhere else.
extern "C" EMSCRIPTEN_KEEPALIVE int busride_status() {
    if (!pageEngine) return 0;
    const std::string& scene = pageEngine->sceneName();
    if (scene == scenes::kMenu) return 1;
    if (scene != scenes::kMainLevel) return 0;
    return pageEngine->timeScale() > 0.0f && !JControlledCar::levelOver() ? 3 : 2;
}
#endif

namespace {

// A step's verdict: empty to go on, or the status the process ends with.
using Exit = std::optional<int>;

// Values are echoed in messages and some are kept for the whole run: refuse absurd lengths first.
Exit refuseLongArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strlen(argv[i]) > kMaxArgumentBytes) {
            const std::string option = i > 1 && argv[i - 1][0] == '-' ? argv[i - 1] : br::echoed(argv[i]);
            return badOption(option.size() > kMaxArgumentBytes ? br::echoed(option) : option,
                             "the value is " + std::to_string(std::strlen(argv[i])) +
                                 " bytes long; at most " + std::to_string(kMaxArgumentBytes));
        }
    }
    return std::nullopt;
}

// The command line as typed.
struct Options {
    bool headless = false, trace = false, registry = false;
    std::string screen = "1280x800", safeArea, prefs = defaultPrefsPath(), ads, platform = "desktop", script,
                dump, exitOnScene, screenshot, seedText = "1", assets = br::defaultAssetsDir(),
                quality = "low", audioOut, replayBus;
    std::optional<double> exitAfter, maxRunTime;
    std::optional<int> replayLevel;
};

void describeOptions(CLI::App& app, Options& o) {
    app.add_flag("--headless", o.headless, "no window, no audio device, no GPU; frames of exactly 1/60 s");
    app.add_option("--screen", o.screen, "screen size in pixels, WxH");
    app.add_option("--safe-area", o.safeArea,
                   "strips of the screen the HUD and menus keep out of, in pixels: LEFT,TOP,RIGHT,BOTTOM");
    app.add_option("--prefs", o.prefs, "the progress store file");
    app.add_option("--ads", o.ads, "settings of the advertisement networks (JSON)");
    app.add_option("--platform", o.platform, "desktop or android")
        ->check(CLI::IsMember({"desktop", "android"}));
    app.add_option("--seed", o.seedText, "seed of the game's random numbers, 0 to 18446744073709551615");
    app.add_option("--script", o.script, "actions to perform at given run times (JSON lines)");
    app.add_flag("--trace", o.trace, "write the event trace (JSON lines) to standard output");
    app.add_option("--dump", o.dump, "write a snapshot to this file at exit");
    app.add_option("--exit-after", o.exitAfter, "stop after this many seconds of run time");
    app.add_option("--exit-on-scene", o.exitOnScene, "stop after the first frame of this scene");
    app.add_option(
        "--max-run-time", o.maxRunTime,
        "headless: stop after this many seconds of run time whatever else is planned (default: a run "
        "without --exit-after or exit action stops after 3600 s)");
    app.add_option("--screenshot", o.screenshot, "windowed: save the last frame as PNG at exit");
    app.add_option("--quality", o.quality,
                   "windowed: the 3D scene's look, low (fast on any machine) or high (smoothed edges, "
                   "soft shadows)")
        ->check(CLI::IsMember({"low", "high"}));
    app.add_option("--assets", o.assets, "the game's assets folder");
    app.add_option("--audio-out", o.audioOut,
                   "headless: write what the game would play to this WAV file (48 kHz, 16-bit stereo), "
                   "frame by frame in run time");
    app.add_option("--replay", o.replayLevel,
                   "play the best run of this level (1 to the last level of the catalogue) stored in the "
                   "progress store, then end");
    app.add_option("--replay-bus", o.replayBus,
                   "with --replay: the bus whose best run to play (default: truck5)");
    app.add_flag(
        "--registry", o.registry,
        "print the component registry (classes, fields with types, operations, shared values) as JSON "
        "and exit");
}

Exit parseCommandLine(CLI::App& app, int argc, char** argv) {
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
    return std::nullopt;
}

// Digits only, checked by hand: "-1" must not wrap round to a huge number, nor 26 digits saturate.
bool wholeNumber(const std::string& text, size_t maxDigits, unsigned long long& out) {
    if (text.empty() || text.size() > maxDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    errno = 0;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}

// The command line's numbers, once read.
struct Numbers {
    int width = 0, height = 0;
    br::Engine::Insets insets;
    unsigned long long seed = 0;
};

Exit readScreen(const Options& o, Numbers& n) {
    const size_t x = o.screen.find('x');
    unsigned long long w = 0, h = 0;
    if (x == std::string::npos || !wholeNumber(o.screen.substr(0, x), 5, w) ||
        !wholeNumber(o.screen.substr(x + 1), 5, h) || w < kMinScreen || w > kMaxScreen || h < kMinScreen ||
        h > kMaxScreen) {
        return badOption("--screen", "takes WIDTHxHEIGHT in pixels from " + std::to_string(kMinScreen) +
                                         " to " + std::to_string(kMaxScreen) + ", e.g. 1280x800 (got " +
                                         br::echoed(o.screen) + ")");
    }
    n.width = static_cast<int>(w);
    n.height = static_cast<int>(h);
    return std::nullopt;
}

Exit readSafeArea(const Options& o, Numbers& n) {
    if (o.safeArea.empty()) return std::nullopt;
    std::vector<std::string> parts{""};
    for (char c : o.safeArea) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    unsigned long long side[4] = {0, 0, 0, 0};
    bool ok = parts.size() == 4;
    for (size_t i = 0; ok && i < 4; ++i) ok = wholeNumber(parts[i], 5, side[i]);
    // The insets must leave some of the screen to lay out in.
    const auto w = static_cast<unsigned long long>(n.width), h = static_cast<unsigned long long>(n.height);
    if (!ok || side[0] + side[2] >= w || side[1] + side[3] >= h)
        return badOption("--safe-area",
                         "takes LEFT,TOP,RIGHT,BOTTOM in whole pixels that leave part of "
                         "the screen, e.g. 47,0,47,21 (got " +
                             br::echoed(o.safeArea) + ")");
    n.insets = {static_cast<float>(side[0]), static_cast<float>(side[1]), static_cast<float>(side[2]),
                static_cast<float>(side[3])};
    return std::nullopt;
}

// The levels and buses, from the assets folder, before anything asks how many there are (the
// registry's families of names follow them). A folder without a readable catalogue is no game's.
Exit loadCatalog(const Options& o) {
    std::error_code ec;
    if (!std::filesystem::is_directory(o.assets, ec))
        return badOption("--assets", br::echoed(o.assets) + " is not a folder");
    std::string why;
    if (!catalog::load(o.assets, why)) {
        std::fprintf(stderr, "busride: catalogue %s: %s\n", br::echoed(catalog::file(o.assets)).c_str(),
                     why.c_str());
        return 1;
    }
    return std::nullopt;
}

// The seed, the run times and the options that only make sense with another.
Exit checkValues(const Options& o, Numbers& n) {
    if (!wholeNumber(o.seedText, 20, n.seed))
        return badOption("--seed", "takes a whole number from 0 to 18446744073709551615 (got " +
                                       br::echoed(o.seedText) + ")");
    if (auto why = checkSeconds(o.exitAfter)) return badOption("--exit-after", *why);
    if (auto why = checkSeconds(o.maxRunTime)) return badOption("--max-run-time", *why);
    if (o.replayLevel && (*o.replayLevel < 1 || *o.replayLevel > catalog::levels()))
        return badOption("--replay", "takes a level from 1 to " + std::to_string(catalog::levels()) +
                                         " (got " + std::to_string(*o.replayLevel) + ")");
    if (!o.replayBus.empty() && !o.replayLevel) return badOption("--replay-bus", "needs --replay");
    if (!o.audioOut.empty() && !o.headless) return badOption("--audio-out", "needs --headless");
    return std::nullopt;
}

// The folders and files the command line names, before the engine opens any of them.
Exit checkFiles(const Options& o) {
    std::error_code ec;
    if (!std::filesystem::is_directory(o.assets, ec))
        return badOption("--assets", br::echoed(o.assets) + " is not a folder");
    // A FIFO or a device would block the open of the store or the snapshot for ever.
    for (const auto& [option, path] :
         {std::pair<const char*, const std::string&>{"--prefs", o.prefs}, {"--dump", o.dump}}) {
        namespace fs = std::filesystem;
        const fs::file_type type = path.empty() ? fs::file_type::none : fs::status(path, ec).type();
        if (type == fs::file_type::fifo || type == fs::file_type::character || type == fs::file_type::block ||
            type == fs::file_type::socket)
            return badOption(option, br::echoed(path) + " is a pipe or device, not a file");
    }
    if (!o.exitOnScene.empty()) {
        // A scene that does not exist would never come: the run would only end at its time limit.
        br::Resources resources(o.assets);
        if (!resources.sceneExists(o.exitOnScene))
            return badOption("--exit-on-scene", "there is no scene " + br::echoed(o.exitOnScene) + " in " +
                                                    br::echoed(o.assets));
    }
    if (!o.ads.empty()) {
        // Settings named on the command line are used as given or not at all.
        std::string why;
        if (!br::ads::readAdSettings(o.ads, why))
            return badOption("--ads", "ads settings " + br::echoed(o.ads) + ": " + why);
    }
    return std::nullopt;
}

Exit loadScript(const Options& o, std::vector<br::ScriptAction>& actions) {
    if (o.script.empty()) return std::nullopt;
    auto parsed = br::loadRunnerScript(o.script);
    if (auto* err = std::get_if<br::ScriptError>(&parsed)) {
        // A file that cannot be read is a fault of the command line; a bad line one of the script.
        if (err->line == 0) return badOption("--script", err->reason);
        std::fprintf(stderr, "busride: %s\n", br::formatScriptError(o.script, *err).c_str());
        return 3;
    }
    actions = std::move(std::get<std::vector<br::ScriptAction>>(parsed));
    return std::nullopt;
}

br::EngineConfig engineConfig(const Options& o, const Numbers& n) {
    br::EngineConfig cfg;
    cfg.screenWidth = n.width;
    cfg.screenHeight = n.height;
    cfg.seed = n.seed;
    cfg.prefsPath = o.prefs;
    cfg.assetsDir = o.assets;
    cfg.adsPath = o.ads.empty() ? o.assets + "/ads.json" : o.ads;
    cfg.platform = o.platform;
    cfg.headless = o.headless;
    // Nothing runs after the engine here, so its memory goes back with the process.
    cfg.leaveMemoryAtExit = o.headless;
    // With the trace on, diagnostics travel as "log" events; stderr stays for errors.
    cfg.logToStderr = !o.trace;
    return cfg;
}

// What the engine gets beside its configuration: the safe area, the WAV file, the run recorder and,
// in the browser, the page.
Exit equipEngine(br::Engine& engine, const Options& o, const Numbers& n) {
    engine.setSafeInsets(n.insets);
    br::launch::mark("engine made");
    if (!o.audioOut.empty()) {
        std::string why;
        auto render = br::RenderedAudio::open(o.audioOut, why);
        if (!render) return badOption("--audio-out", why);
        engine.setAudioBackend(std::move(render));
    }
    runs::installRecorder(engine);
#ifdef __EMSCRIPTEN__
    attachToPage(engine);
#endif
    return std::nullopt;
}

br::RunOptions runOptions(const Options& o) {
    br::RunOptions run;
    run.headless = o.headless;
    run.scriptPath = o.script;
    run.trace = o.trace;
    run.dumpPath = o.dump;
    run.exitAfter = o.exitAfter;
    run.exitOnScene = o.exitOnScene;
    run.maxRunTime = o.maxRunTime;
    run.replayLevel = o.replayLevel;
    run.replayBus = o.replayBus;
    return run;
}

// The engine and the runner of one run, made in main() and kept on the heap: in the browser they
// outlive main(), whose stack is gone by the time the page calls the frames.
struct Session {
    explicit Session(const br::EngineConfig& config) : engine(config) {}
    br::Engine engine;
    std::optional<br::Runner> runner;  // made once the engine is equipped
};

// Plays the run to its end, headless or in a window; the process's exit status.
int play(std::unique_ptr<Session> session, const Options& o, const Numbers& n, const br::RunOptions& run) {
    br::Engine& engine = session->engine;
    br::Runner& runner = *session->runner;
    // A replay's copy of the store goes before the engine does; the real one comes back.
    const auto finish = [r = &runner] {
        const int status = r->finish();
        runs::ReplaySession::stop();
        return status;
    };
    if (!runner.begin()) return finish();
    br::launch::mark("start scene loaded");

    if (o.headless) {
        while (runner.step(1.0 / 60.0)) {
        }
        return finish();
    }
    br::WindowOptions win;
    win.width = n.width;
    win.height = n.height;
    win.screenshotPath = o.screenshot;
    // As the browser's second tab does: the player sees that this copy keeps nothing.
    if (engine.prefs().heldByAnotherCopy())
        win.title += " - open in another window: progress made here is not saved";
    win.quality = o.quality;
    // The launch hands over to the menu after its second.
    if (run.startScene == scenes::kLaunch) win.sceneAhead = scenes::kMenu;
#ifdef __EMSCRIPTEN__
    // The page calls the frames after this returns, until the run ends the process: the session
    // is theirs from here on and goes with the process.
    win.ended = [finish](int rc) {
        const int status = finish();
        std::exit(status != 0 ? status : rc);
    };
    const int rc = br::runWindow(engine, win, [r = &runner](double dt) { return r->step(dt); });
    if (rc == 0) {
        session.release();
        return 0;
    }
#else
    const int rc = br::runWindow(engine, win, [r = &runner](double dt) { return r->step(dt); });
#endif
    const int status = finish();
    return status != 0 ? status : rc;
}

}  // namespace

int main(int argc, char** argv) {
    br::launch::mark("main");
    if (Exit e = refuseLongArguments(argc, argv)) return *e;

    CLI::App app{"Bus Ride: drive the bus through town, stop by stop."};
    Options o;
    describeOptions(app, o);
    if (Exit e = parseCommandLine(app, argc, argv)) return *e;
    if (Exit e = loadCatalog(o)) return *e;
    if (o.registry) {
        nlohmann::json described = br::Registry::instance().describe();
        described["catalog"] = catalog::describe();  // the levels and buses, for the level builder
        std::printf("%s\n", described.dump(1).c_str());
        return 0;
    }

    Numbers n;
    if (Exit e = readScreen(o, n)) return *e;
    if (Exit e = readSafeArea(o, n)) return *e;
    if (Exit e = checkValues(o, n)) return *e;
    if (Exit e = checkFiles(o)) return *e;
    std::vector<br::ScriptAction> actions;
    if (Exit e = loadScript(o, actions)) return *e;

    auto session = std::make_unique<Session>(engineConfig(o, n));
    if (Exit e = equipEngine(session->engine, o, n)) return *e;
    const br::RunOptions run = runOptions(o);
    session->runner.emplace(session->engine, run, std::move(actions));
    return play(std::move(session), o, n, run);
}
