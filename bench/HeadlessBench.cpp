// What a headless run costs beyond the simulation: the level scene's first load in a fresh engine,
// and the peak memory of a whole `busride --headless` process driving level 3.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

extern char** environ;

namespace {

// The game binary beside this benchmark binary (both are in the build folder).
std::string gameBinary() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    std::string self = n > 0 ? std::string(buf.data(), static_cast<size_t>(n)) : std::string();
    return self.substr(0, self.rfind('/') + 1) + "busride";
}

// "MainLevel" as a process loads it the first time: nothing read or parsed yet. The engine's own
// start is not timed; the load and the level's first frame are.
void BM_MainLevelFirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        auto e = std::make_unique<br::Engine>(cfg);
        e->prefs().setInt("CurrentLevel", static_cast<int>(state.range(0)));
        state.ResumeTiming();
        if (!e->loadSceneNow("MainLevel")) {
            state.SkipWithError("the level scene did not load");
            return;
        }
        e->frame(1.0 / 60.0);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainLevelFirstLoad)
    ->Arg(1)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Peak resident memory of the game's own headless process over the documented level-3 run (the
// built-in driver from 2.5 s, 40 s of run time), as the kernel accounts it for the finished child:
// the "peak_MiB" counter.
void BM_HeadlessPeakMemory(benchmark::State& state) {
    const std::string dir = "/tmp/busride-bench-" + std::to_string(::getpid());
    const std::string script = dir + "-level3.jsonl", prefs = dir + ".db";
    std::ofstream(script) << "{\"at\": 0, \"prefs\": {\"CurrentLevel\": 3, \"Score\": 700}}\n"
                             "{\"at\": 1.5, \"load\": \"MainLevel\"}\n"
                             "{\"at\": 2.5, \"autopilot\": true}\n";
    double peakMiB = 0;
    for (auto _ : state) {
        std::remove(prefs.c_str());
        std::vector<std::string> args = {gameBinary(), "--headless", "--seed",       "7", "--prefs", prefs,
                                         "--script",   script,       "--exit-after", "40"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
        peakMiB = std::max(peakMiB, usage.ru_maxrss / 1024.0);  // ru_maxrss is in KiB
    }
    std::remove(prefs.c_str());
    std::remove(script.c_str());
    state.counters["peak_MiB"] = peakMiB;
}
BENCHMARK(BM_HeadlessPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
