#pragma once
// Shared set-up of the level and controls tests: a fresh engine on a throwaway assets folder, the
// shared game state back at its start values, and small builders of scene objects.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "controls/ControlsActivate.h"
#include "controls/Handbrakebtn.h"
#include "controls/helpnew.h"
#include "controls/multitouch.h"
#include "controls/newsmoothfollow.h"
#include "controls/steerworking.h"
#include "level/JControlledCar.h"
#include "level/LevelCharController.h"
#include "level/LevelsActivate.h"
#include "level/openDoors.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "support/TestAssets.h"

namespace leveltest {

// An engine on an empty scene "Test", plus a "levelcomplete" scene to switch to.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        br::Registry::instance().resetShared();
        assets.scene("Test", {{"objects", nlohmann::json::array()}});
        assets.scene("levelcomplete", {{"objects", nlohmann::json::array()}});
    }
    void start(int w = 1280, int h = 800) {
        engine.reset();  // one engine at a time: it is the service locator's
        br::Registry::instance().resetShared();
        engine = assets.engine(w, h);
        ASSERT_TRUE(engine->loadSceneNow("Test"));
    }
    void startWith(const nlohmann::json& scene, int w = 1280, int h = 800) {
        assets.scene("Test", scene);
        start(w, h);
    }
    br::GameObject* spawn(const nlohmann::json& object) { return engine->instantiateJson(object, "test"); }
    br::GameObject* find(const std::string& name) const { return engine->findIncludingInactive(name); }
    void run(int frames) { brtest::frames(*engine, frames); }
    // Runs frames until game time has advanced by `seconds` (to within a frame).
    void runSeconds(double seconds) {
        const double until = engine->time() + seconds - 1e-6;
        while (engine->time() < until) engine->frame(1.0 / 60.0);
    }

    brtest::TestAssets assets;
    std::unique_ptr<br::Engine> engine;
};

// A fresh engine on the game's own assets with the shipped level `n` started, its help page read
// as a player does so that the bus drives; false when the level scene does not load.
inline bool startShippedLevel(std::unique_ptr<br::Engine>& engine, int n) {
    br::Registry::instance().resetShared();
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    engine.reset();
    engine = std::make_unique<br::Engine>(cfg);
    engine->prefs().setInt("CurrentLevel", n);
    if (!engine->loadSceneNow("MainLevel")) return false;
    brtest::frames(*engine, 3);
    if (helpnew::closeShownPage()) brtest::frames(*engine, 1);
    return true;
}

}  // namespace leveltest
