#pragma once
// The flat test track with a 12 t, 12 m bus on it (tests/data/physics), for measuring how the bus
// drives.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace phystest {

inline br::EngineConfig fixtureConfig() {
    br::EngineConfig c;
    c.assetsDir = std::string(BUSRIDE_TEST_DATA) + "/physics";
    c.logToStderr = false;
    return c;
}

struct BusOnTrack {
    std::unique_ptr<br::Engine> engine = std::make_unique<br::Engine>(fixtureConfig());
    br::GameObject* bus = nullptr;
    br::VehicleController* vehicle = nullptr;
    br::Rigidbody* body = nullptr;

    explicit BusOnTrack(const std::string& scene = "FlatTrack", glm::vec3 at = {0, 0.3f, 0},
                        float heading = 0) {
        engine->loadSceneNow(scene);
        bus = engine->instantiate("TestBus", at, glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0)));
        vehicle = bus->getComponent<br::VehicleController>();
        body = bus->getComponent<br::Rigidbody>();
        run(1.5f);  // settle on the wheels
    }
    // Game seconds of 0.02 s frames (one physics step each).
    void run(float seconds) {
        const int n = static_cast<int>(seconds / br::Engine::kFixedStep + 0.5f);
        for (int i = 0; i < n; ++i) engine->frame(br::Engine::kFixedStep);
    }
    // Runs until `done` or `limit` seconds; the seconds it took (limit when never).
    template <class F>
    float runUntil(F done, float limit) {
        float t = 0;
        while (t < limit && !done()) {
            engine->frame(br::Engine::kFixedStep);
            t += br::Engine::kFixedStep;
        }
        return t;
    }
    float heading() const {
        const glm::vec3 f = bus->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

}  // namespace phystest
