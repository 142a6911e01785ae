#pragma once
// Shared pieces of the fuzz targets: a private scratch folder per process and file writing, since most
// readers under test take a path, as the game gives them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "state/Catalog.h"

// Before the first input: the game's catalogue, as the game reads it at start-up, so that the
// classes whose names follow it (Level1.., Buybtn1..) register them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string why;
    if (!catalog::load(BUSRIDE_ASSETS_DIR, why)) {
        std::fprintf(stderr, "fuzz: catalogue: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}

namespace brfuzz {

// A folder of this process's own under the temp folder, made on first use and removed at exit.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "busride-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

inline void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    writeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// An assets folder with empty scenes/ and resources/prefabs/, as the engine expects.
inline std::filesystem::path freshAssets(const std::string& name) {
    const std::filesystem::path dir = scratch() / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "resources" / "prefabs");
    return dir;
}

// A headless engine on `assets`, quiet, with no advertisement settings file.
inline std::unique_ptr<br::Engine> engineOn(const std::filesystem::path& assets) {
    br::EngineConfig cfg;
    cfg.assetsDir = assets.string();
    cfg.adsPath = (assets / "ads.json").string();
    cfg.logToStderr = false;
    return std::make_unique<br::Engine>(cfg);
}

}  // namespace brfuzz
