#pragma once
// An engine on the game's own assets with a fresh progress store and the shared game state back
// at its start values, so each test starts like a fresh run of the app.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "screens/MenuGUI_FT.h"
#include "state/Loading.h"

namespace screentest {

// Records the trace events the engine emits.
struct TraceLog {
    std::vector<std::pair<std::string, nlohmann::json>> events;
    void attach(br::Engine& e) {
        e.traceSink = [this](const std::string& ev, const nlohmann::json& f) { events.emplace_back(ev, f); };
    }
    std::vector<nlohmann::json> of(const std::string& event) const {
        std::vector<nlohmann::json> out;
        for (auto& [ev, f] : events)
            if (ev == event) out.push_back(f);
        return out;
    }
    bool has(const std::string& event, const nlohmann::json& fields) const {
        for (auto& [ev, f] : events) {
            if (ev != event) continue;
            bool all = true;
            for (auto& [k, v] : fields.items()) all = all && f.contains(k) && f[k] == v;
            if (all) return true;
        }
        return false;
    }
};

inline std::unique_ptr<br::Engine> gameEngine(const std::string& adsPath = "",
                                              const std::string& platform = "desktop") {
    br::Registry::instance().resetShared();
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    cfg.platform = platform;
    if (!adsPath.empty()) cfg.adsPath = adsPath;
    return std::make_unique<br::Engine>(cfg);
}

// Loads a scene of the game and runs its first frame.
inline void open(br::Engine& e, const std::string& scene) {
    ASSERT_TRUE(e.loadSceneNow(scene)) << scene;
    e.frame(1.0 / 60.0);
}

inline void run(br::Engine& e, double seconds) {
    const int n = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < n; ++i) e.frame(1.0 / 60.0);
}

// Clicks a button's handler the way the engine does.
inline void click(br::Engine& e, const std::string& objectName) {
    br::GameObject* o = e.findIncludingInactive(objectName);
    ASSERT_NE(o, nullptr) << objectName;
    auto* b = o->getComponent<br::UIButton>();
    ASSERT_NE(b, nullptr) << objectName;
    ASSERT_TRUE(b->click()) << objectName;
}

inline bool activeNamed(br::Engine& e, const std::string& name) {
    br::GameObject* o = e.findIncludingInactive(name);
    return o && o->activeInHierarchy();
}

}  // namespace screentest
