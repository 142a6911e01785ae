#pragma once
// A level played by the headless runner from a script, as a player (or the tests of the controls)
// would play it: the run's engine is at hand between frames, for reading where things are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/runner/Runner.h"
#include "platform/runner/RunnerScript.h"
#include "platform/vehicle/VehicleController.h"
#include "screens/ScreenTestSupport.h"

namespace levelrun {

using Pref = std::pair<std::string, std::variant<int, std::string>>;
constexpr double kFrame = 1.0 / 60.0;
// The controls are up and the bus stands still by then.
constexpr double kDriveFrom = 4.0;

// Level 2 played by the runner from a store that holds `prefs`, with `script` (JSON lines).
class LevelRun {
public:
    LevelRun(const std::vector<Pref>& prefs, const std::string& script, int w = 1280, int h = 800,
             int level = 2) {
        engine_ = screentest::gameEngine();
        engine_->setScreenSize(w, h);
        auto& store = engine_->prefs();
        store.setInt("CurrentLevel", level);
        for (const auto& [k, v] : prefs) {
            if (auto* i = std::get_if<int>(&v))
                store.setInt(k, *i);
            else
                store.setString(k, std::get<std::string>(v));
        }
        std::istringstream in(script);
        auto parsed = br::parseRunnerScript(in);
        auto* actions = std::get_if<std::vector<br::ScriptAction>>(&parsed);
        if (!actions) {
            ADD_FAILURE() << "script line " << std::get<br::ScriptError>(parsed).line << ": "
                          << std::get<br::ScriptError>(parsed).reason;
            return;
        }
        br::RunOptions opt;
        opt.headless = true;
        opt.startScene = "MainLevel";
        opt.exitAfter = 60;
        runner_ = std::make_unique<br::Runner>(*engine_, opt, std::move(*actions));
        ok_ = runner_->begin();
        EXPECT_TRUE(ok_) << "the level does not load";
    }
    ~LevelRun() {
        if (runner_) runner_->finish();
    }

    // Runs the frames up to run time `t`.
    void until(double t) {
        while (ok_ && runner_->runtime() + 1e-9 < t) ok_ = runner_->step(kFrame);
    }
    br::VehicleController* bus() const {
        br::GameObject* o = engine_->findWithTag("Player");
        return o ? o->getComponent<br::VehicleController>() : nullptr;
    }
    float steer() const { return bus() ? bus()->steer() : NAN; }
    br::Engine& engine() { return *engine_; }

private:
    std::unique_ptr<br::Engine> engine_;
    std::unique_ptr<br::Runner> runner_;
    bool ok_ = false;
};

inline std::string at(double t) {
    std::ostringstream s;
    s.precision(10);
    s << t;
    return s.str();
}

// A finger that takes the wheel at its top and goes `degrees` clockwise round it (100 px from its
// centre), one step a frame, and stays there.
inline std::string turnWheel(glm::vec2 centre, double from, float degrees) {
    std::string lines;
    const int steps = std::max(1, static_cast<int>(degrees / 10.0f));
    for (int k = 0; k <= steps; ++k) {
        const float a = degrees * static_cast<float>(k) / static_cast<float>(steps) * br::kPi / 180.0f;
        const glm::vec2 p = centre + 100.0f * glm::vec2(std::sin(a), std::cos(a));
        lines += R"({"at": )" + at(from + k * kFrame) + R"(, "touch": {"id": 1, "phase": ")" +
                 (k == 0 ? "began" : "moved") + R"(", "pos": [)" + at(p.x) + ", " + at(p.y) + "]}}\n";
    }
    return lines;
}

inline std::string lift(double t, glm::vec2 p) {
    return R"({"at": )" + at(t) + R"(, "touch": {"id": 1, "phase": "ended", "pos": [)" + at(p.x) + ", " +
           at(p.y) + "]}}\n";
}

}  // namespace levelrun
