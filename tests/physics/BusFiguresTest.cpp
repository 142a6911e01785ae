// The game's five buses measured against a real city bus on a flat road, with the drag the game
// leaves on the bus while it is driven (0.5 after a pedal press) and after a stop (0.05):
// 0-40 km/h in about 10-15 s, service braking at about 3-5 m/s², and a coasting bus that loses
// speed only slowly.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/motion/Physics.h"
#include "platform/vehicle/VehicleController.h"

namespace {

struct GameBus {
    std::unique_ptr<br::Engine> engine;
    br::GameObject* bus = nullptr;
    br::VehicleController* vehicle = nullptr;
    br::Rigidbody* body = nullptr;

    explicit GameBus(const std::string& name) {
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        engine = std::make_unique<br::Engine>(cfg);
        if (!engine->resources().prefabExists(name)) return;
        br::GameObject* ground = engine->createObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<br::BoxCollider>()->size = {4000, 1, 4000};
        bus = engine->instantiate(name, {0, 0.3f, 0}, {1, 0, 0, 0});
        vehicle = bus->getComponent<br::VehicleController>();
        body = bus->getComponent<br::Rigidbody>();
        run(2);  // settle on the wheels
    }
    void step() {
        engine->frame(br::Engine::kFixedStep);
        engine->setTimeScale(1);  // a bus's first frame may freeze level 1
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / br::Engine::kFixedStep + 0.5f); ++i) step();
    }
    // Holds the inputs until `done` or `limit` seconds; the seconds it took.
    template <class F>
    float hold(float throttle, float brake, F done, float limit) {
        float t = 0;
        while (t < limit && !done()) {
            vehicle->setAutopilotInputs(throttle, brake, 0, false);
            step();
            t += br::Engine::kFixedStep;
        }
        return t;
    }
    float kmh() const { return vehicle->speedKmh(); }
};

struct Figures {
    float to40 = 0;      // s, full throttle from standstill
    float brake = 0;     // m/s², mean, full brake from 40 km/h to standstill
    float coast = 0;     // m/s², mean over 5 s rolling from 40 km/h at drag 0.5
    float coastLow = 0;  // the same at drag 0.05
};

Figures measure(const std::string& name) {
    Figures f;
    auto upTo40 = [&](GameBus& g) {
        return g.hold(
            1, 0, [&] { return g.kmh() >= 40; }, 60);
    };
    {
        GameBus g(name);
        g.body->drag = 0.5f;
        f.to40 = upTo40(g);
        const float v0 = g.kmh() / 3.6f;
        const float t = g.hold(
            0, 1, [&] { return g.kmh() < 0.1f; }, 30);
        f.brake = v0 / t;
    }
    for (float drag : {0.5f, 0.05f}) {
        GameBus g(name);
        g.body->drag = 0.5f;
        upTo40(g);
        g.body->drag = drag;
        const float v0 = g.kmh() / 3.6f;
        g.hold(
            0, 0, [] { return false; }, 5);
        (drag > 0.1f ? f.coast : f.coastLow) = (v0 - g.kmh() / 3.6f) / 5;
    }
    return f;
}

TEST(BusFiguresTest, EveryBusPullsAwayBrakesAndCoastsLikeACityBus) {
    for (const char* name : {"truck1", "truck2", "truck3", "truck4", "truck5"}) {
        ASSERT_TRUE(GameBus(name).bus) << "the committed prefab of " << name << " is missing";
        const Figures f = measure(name);
        std::printf(
            "[ figure ] %s: 0-40 km/h %.1f s, braking %.2f m/s2, coasting %.2f m/s2 (drag 0.5), "
            "%.2f m/s2 (drag 0.05)\n",
            name, f.to40, f.brake, f.coast, f.coastLow);
        EXPECT_GE(f.to40, 10.0f) << name << ": a bus, not a car";
        EXPECT_LE(f.to40, 15.0f) << name;
        EXPECT_GE(f.brake, 3.0f) << name;
        EXPECT_LE(f.brake, 5.0f) << name << ": service braking, not an emergency stop";
        for (float coast : {f.coast, f.coastLow}) {
            EXPECT_GT(coast, 0.05f) << name << ": a rolling bus does lose speed";
            EXPECT_LT(coast, 0.6f) << name << ": but only slowly";
        }
    }
}

}  // namespace
