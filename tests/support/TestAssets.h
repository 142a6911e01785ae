#pragma once
// A throwaway assets folder for engine tests: write scene and prefab files, then start an Engine on it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace brtest {

class TestAssets {
public:
    TestAssets() {
        static int counter = 0;
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("busride-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "resources" / "prefabs");
        // The game reads its levels and buses from every assets folder it starts on.
        std::filesystem::copy_file(std::string(BUSRIDE_ASSETS_DIR) + "/catalog.json", dir_ / "catalog.json");
    }
    ~TestAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void scene(const std::string& name, const nlohmann::json& j) const {
        write("scenes/" + name + ".json", j.dump(1));
    }
    void sceneText(const std::string& name, const std::string& text) const {
        write("scenes/" + name + ".json", text);
    }
    void prefab(const std::string& name, const nlohmann::json& object) const {
        write("resources/prefabs/" + name + ".json", nlohmann::json{{"object", object}}.dump(1));
    }
    void write(const std::string& rel, const std::string& text) const { std::ofstream(dir_ / rel) << text; }
    std::string dir() const { return dir_.string(); }

    std::unique_ptr<br::Engine> engine(int w = 1280, int h = 800) const {
        br::EngineConfig cfg;
        cfg.assetsDir = dir();
        cfg.screenWidth = w;
        cfg.screenHeight = h;
        cfg.logToStderr = false;
        return std::make_unique<br::Engine>(cfg);
    }

private:
    std::filesystem::path dir_;
};

// Runs `n` headless frames of 1/60 s.
inline void frames(br::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(1.0 / 60.0);
}

}  // namespace brtest
