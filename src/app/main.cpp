// busride: the game. Plays in a window by default; --headless runs it without window, sound
// device or GPU for tests, benchmarks and outside checks (see the runner's contract).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/AssetsDir.h"
#include "platform/Engine.h"
#include "platform/Runner.h"
#include "platform/window/Window.h"

namespace {

std::string defaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else base = ".";
    return base + "/busride/progress.db";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Bus Ride: drive the bus through town, stop by stop."};
    bool headless = false, trace = false;
    std::string screen = "1280x800", prefs = defaultPrefsPath(), ads, platform = "desktop", script, dump,
                exitOnScene, screenshot, assets = br::defaultAssetsDir();
    uint64_t seed = 1;
    std::optional<double> exitAfter;
    app.add_flag("--headless", headless, "no window, no audio device, no GPU; frames of exactly 1/60 s");
    app.add_option("--screen", screen, "screen size in pixels, WxH");
    app.add_option("--prefs", prefs, "the progress store file");
    app.add_option("--ads", ads, "settings of the advertisement networks (JSON)");
    app.add_option("--platform", platform, "desktop or android")->check(CLI::IsMember({"desktop", "android"}));
    app.add_option("--seed", seed, "seed of the game's random numbers");
    app.add_option("--script", script, "actions to perform at given run times (JSON lines)");
    app.add_flag("--trace", trace, "write the event trace (JSON lines) to standard output");
    app.add_option("--dump", dump, "write a snapshot to this file at exit");
    app.add_option("--exit-after", exitAfter, "stop after this many seconds of run time")->check(CLI::NonNegativeNumber);
    app.add_option("--exit-on-scene", exitOnScene, "stop after the first frame of this scene");
    app.add_option("--screenshot", screenshot, "windowed: save the last frame as PNG at exit");
    app.add_option("--assets", assets, "the game's assets folder")->check(CLI::ExistingDirectory);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    std::smatch m;
    static const std::regex kScreen(R"((\d{2,5})x(\d{2,5}))");
    if (!std::regex_match(screen, m, kScreen)) {
        std::fprintf(stderr, "busride: --screen takes WIDTHxHEIGHT in pixels, e.g. 1280x800 (got \"%s\")\n",
                     screen.c_str());
        return 2;
    }
    const int width = std::stoi(m[1]), height = std::stoi(m[2]);

    std::vector<br::ScriptAction> actions;
    if (!script.empty()) {
        auto parsed = br::loadRunnerScript(script);
        if (auto* err = std::get_if<br::ScriptError>(&parsed)) {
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
    // With the trace on, diagnostics travel as "log" events; stderr stays for errors.
    cfg.logToStderr = !trace;
    br::Engine engine(cfg);

    br::RunOptions run;
    run.headless = headless;
    run.scriptPath = script;
    run.trace = trace;
    run.dumpPath = dump;
    run.exitAfter = exitAfter;
    run.exitOnScene = exitOnScene;
    br::Runner runner(engine, run, std::move(actions));
    if (!runner.begin()) return runner.finish();

    if (headless) {
        while (runner.step(1.0 / 60.0)) {
        }
        return runner.finish();
    }
    br::WindowOptions win;
    win.width = width;
    win.height = height;
    win.screenshotPath = screenshot;
    const int rc = br::runWindow(engine, win, [&](double dt) { return runner.step(dt); });
    const int status = runner.finish();
    return status != 0 ? status : rc;
}
