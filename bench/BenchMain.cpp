// The benchmarks' main: the game's catalogue first, as the game reads it at start-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "state/Catalog.h"

int main(int argc, char** argv) {
    std::string why;
    if (!catalog::load(BUSRIDE_ASSETS_DIR, why)) {
        std::fprintf(stderr, "busride_bench: catalogue: %s\n", why.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
