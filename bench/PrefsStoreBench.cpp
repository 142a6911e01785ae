#include "platform/store/PrefsStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs `body` with a store in a fresh temporary folder, removed afterwards.
template <class Body>
void withStoreFile(benchmark::State& state, Body body) {
    std::string dir = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        br::PrefsStore store(dir + "/prefs.db",
                             [&](const std::string& line) { state.SkipWithError(line.c_str()); });
        body(store);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// One committed, fsync'ed write to a store file, as the game does on every progress change.
void BM_PrefsCommittedWrite(benchmark::State& state) {
    withStoreFile(state, [&](br::PrefsStore& store) {
        int32_t value = 0;
        for (auto _ : state) {
            store.setInt("Score", value);
            value += 1000;
        }
        benchmark::DoNotOptimize(store.getInt("Score"));
    });
}
BENCHMARK(BM_PrefsCommittedWrite)->Unit(benchmark::kMicrosecond);

// The frame in which a level completes: forty best-time values written, of which range(0) change,
// inside the batch that the engine opens around every frame.
void BM_PrefsLevelCompleteFrame(benchmark::State& state) {
    withStoreFile(state, [&](br::PrefsStore& store) {
        const int changed = static_cast<int>(state.range(0));
        std::vector<std::string> keys;
        for (int k = 1; k <= 20; ++k) {
            keys.push_back("bestMin" + std::to_string(k));
            keys.push_back("bestSec" + std::to_string(k));
        }
        for (const std::string& key : keys) store.setInt(key, 0);
        int32_t round = 0;
        for (auto _ : state) {
            ++round;
            store.beginBatch();
            for (size_t i = 0; i < keys.size(); ++i)
                store.setInt(keys[i], static_cast<int>(i) < changed ? round : 0);
            store.commitBatch();
        }
        benchmark::DoNotOptimize(store.getInt(keys[0]));
    });
}
BENCHMARK(BM_PrefsLevelCompleteFrame)->Arg(0)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
