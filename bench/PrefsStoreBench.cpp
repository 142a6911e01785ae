#include "platform/PrefsStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// One committed, fsync'ed write to a store file, as the game does on every progress change.
void BM_PrefsCommittedWrite(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        br::PrefsStore store(dir + "/prefs.db",
                             [&](const std::string& line) { state.SkipWithError(line.c_str()); });
        int32_t value = 0;
        for (auto _ : state) {
            store.setInt("Score", value);
            value += 1000;
        }
        benchmark::DoNotOptimize(store.getInt("Score"));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsCommittedWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
