// How the bus drives on the flat test track: it stands level on its wheels, pulls away like a
// bus, tops out at its top speed, brakes in about three seconds, turns a street corner at full
// lock, and the drags the game sets hold it (10) or let it roll (0.05); its wheels stand on moving
// bodies as on the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "physics/BusFixture.h"
#include "physics/PhysicsTestObjects.h"
#include "platform/physics/BulletPhysics.h"
#include "screens/BusFigures.h"
#include "state/Catalog.h"

using phystest::BusOnTrack;

namespace {

// Full throttle to `kmh` on the driver's inputs; seconds it took.
float accelerateTo(BusOnTrack& t, float kmh, float limit = 60) {
    return t.runUntil(
        [&] {
            t.vehicle->setAutopilotInputs(1, 0, 0, false);
            return t.vehicle->speedKmh() >= kmh;
        },
        limit);
}

}  // namespace

TEST(BusFeelTest, StandsLevelOnItsFourWheels) {
    BusOnTrack t;
    t.run(2);
    EXPECT_EQ(dynamic_cast<br::BulletPhysics&>(t.engine->physics()).vehicleCount(), 1u);
    std::vector<br::WheelCollider*> wheels;
    t.bus->getComponentsInChildren<br::WheelCollider>(wheels);
    ASSERT_EQ(wheels.size(), 4u);
    for (auto* w : wheels) {
        EXPECT_TRUE(w->isGrounded) << w->gameObject().name;
        EXPECT_NEAR(w->worldPosition.y, 0.5f, 0.05f) << "wheel centre one radius above the road";
    }
    const glm::vec3 up = t.bus->transform().up();
    EXPECT_GT(up.y, std::cos(glm::radians(1.0f))) << "level within a degree";
    // The body's underside (0.4 m above the root) stays clear of the road.
    const float y = t.bus->transform().position().y;
    EXPECT_GT(y + 0.4f, 0.2f);
    EXPECT_LT(y, 0.3f);
    EXPECT_LT(std::abs(t.vehicle->speedKmh()), 0.2f);
}

TEST(BusFeelTest, PullsAwaySmoothlyAndTopsOutNearItsTopSpeed) {
    BusOnTrack t;
    t.body->drag = 0.5f;  // what a pedal press sets
    const float to40 = accelerateTo(t, 40);
    std::printf("[ figure ] 0-40 km/h: %.2f s\n", to40);
    EXPECT_GT(to40, 6.0f) << "a bus, not a sports car";
    EXPECT_LT(to40, 14.0f);
    accelerateTo(t, 200, 30);  // as long as it takes: 30 s more
    const float top = t.vehicle->speedKmh();
    std::printf("[ figure ] top speed: %.1f km/h (set %.0f)\n", top, t.vehicle->topSpeedKmh);
    EXPECT_NEAR(top, t.vehicle->topSpeedKmh, 3.0f);
    EXPECT_LT(std::abs(t.heading()), 2.0f) << "runs straight";
}

TEST(BusFeelTest, BrakesFromFiftyToStandstillInAboutThreeSeconds) {
    for (float drag : {0.5f, 0.05f}) {
        BusOnTrack t;
        t.body->drag = drag;
        accelerateTo(t, 50);
        const float stop = t.runUntil(
            [&] {
                t.vehicle->setAutopilotInputs(0, 1, 0, false);
                return t.vehicle->speedKmh() < 0.5f;
            },
            15);
        std::printf("[ figure ] 50-0 km/h at drag %.2f: %.2f s\n", drag, stop);
        EXPECT_GT(stop, 2.0f);
        EXPECT_LT(stop, 4.0f);
        t.run(2);
        EXPECT_LT(std::abs(t.vehicle->speedKmh()), 0.3f) << "held while braking";
    }
}

TEST(BusFeelTest, TurnsAStreetCornerAtFullLock) {
    for (float side : {1.0f, -1.0f}) {
        BusOnTrack t;
        t.body->drag = 0.5f;
        accelerateTo(t, 10);
        // Hold about 10 km/h at full lock for a whole circle; measure the path's width.
        glm::vec3 lo(1e9f), hi(-1e9f);
        float turned = 0, last = t.heading();
        t.runUntil(
            [&] {
                const float v = t.vehicle->speedKmh();
                t.vehicle->setAutopilotInputs(v < 10 ? 0.6f : 0.0f, 0, side, false);
                const glm::vec3 p = t.bus->transform().position();
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
                const float h = t.heading();
                float d = h - last;
                if (d > 180) d -= 360;
                if (d < -180) d += 360;
                turned += d;
                last = h;
                return std::abs(turned) >= 360;
            },
            60);
        const float diameter = std::max(hi.x - lo.x, hi.z - lo.z);
        std::printf("[ figure ] turning circle (bus centre), %s: %.1f m\n", side > 0 ? "right" : "left",
                    diameter);
        EXPECT_GE(std::abs(turned), 360.0f);
        EXPECT_GT(turned * side, 0.0f) << "positive steering turns right";
        EXPECT_GT(diameter, 17.0f);
        EXPECT_LT(diameter, 26.0f);
    }
}

TEST(BusFeelTest, DragTenHoldsTheBusAndDragOfFiveHundredthsLetsItRoll) {
    {
        BusOnTrack t;
        t.body->drag = 0.5f;
        accelerateTo(t, 40);
        t.vehicle->setAutopilotInputs(0, 0, 0, false);
        t.body->drag = 10;
        const float stop = t.runUntil([&] { return t.vehicle->speedKmh() < 0.5f; }, 10);
        std::printf("[ figure ] drag 10 from 40 km/h to standstill: %.2f s\n", stop);
        EXPECT_LT(stop, 2.0f);
        // Gas against drag 10 does not get the bus going.
        t.vehicle->setAutopilotInputs(1, 0, 0, false);
        t.run(3);
        EXPECT_LT(t.vehicle->speedKmh(), 3.0f);
    }
    {
        BusOnTrack t;
        t.body->drag = 0.5f;
        accelerateTo(t, 40);
        t.vehicle->setAutopilotInputs(0, 0, 0, false);
        t.body->drag = 0.05f;
        t.run(5);
        EXPECT_GT(t.vehicle->speedKmh(), 30.0f) << "rolls on";
    }
}

// The game's own buses (every one of the catalogue), as their prefabs set them up, on a flat road.
TEST(BusFeelTest, EveryBusOfTheGameStandsLevelAndReachesItsTopSpeed) {
    ASSERT_GT(catalog::busCount(), 0) << "no catalogue";
    for (int n = 1; n <= catalog::busCount(); ++n) {
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        br::Engine e(cfg);
        const std::string name = catalog::bus(n)->prefab;
        ASSERT_TRUE(e.resources().prefabExists(name)) << "the committed prefab of " << name << " is missing";
        br::GameObject* ground = e.createObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<br::BoxCollider>()->size = {2000, 1, 2000};
        br::GameObject* bus = e.instantiate(name, {0, 0.3f, 0}, {1, 0, 0, 0});
        auto* v = bus->getComponent<br::VehicleController>();
        ASSERT_NE(v, nullptr) << name;
        auto* rb = bus->getComponent<br::Rigidbody>();
        auto run = [&](float s) {
            for (int i = 0; i < static_cast<int>(s / 0.02f); ++i) {
                e.frame(0.02);
                e.setTimeScale(1);  // a bus's first frame may freeze level 1
            }
        };
        run(2);
        EXPECT_GT(bus->transform().up().y, std::cos(glm::radians(1.5f))) << name << " stands level";
        rb->drag = 0.5f;
        float to40 = 0;
        for (float t = 0; t < 40; t += 0.02f) {
            rb->isKinematic = false;
            v->setAutopilotInputs(1, 0, 0, false);
            run(0.02f);
            if (to40 == 0 && v->speedKmh() >= 40) to40 = t;
        }
        std::printf("[ figure ] %s: 0-40 km/h %.1f s, top %.1f km/h (set %.0f)\n", name.c_str(), to40,
                    v->speedKmh(), v->topSpeedKmh);
        EXPECT_NEAR(v->speedKmh(), v->topSpeedKmh, 4.0f) << name;
        // What the bus selection screen tells the player about this bus is what it does here.
        const auto shown = BusFigures::fromPrefab(e.resources().prefabJson(name));
        ASSERT_TRUE(shown.has_value()) << name;
        EXPECT_NEAR(shown->zeroTo40, to40, 1.0f) << name << ": the shown 0-40 km/h time";
        EXPECT_NEAR(shown->topSpeedKmh, v->speedKmh(), 4.0f) << name << ": the shown top speed";
    }
}

// Wheels stand on moving bodies (a deck the game carries along, a heavy loose one) as they do on
// the road, with other moving bodies all around that the wheel rays must pass over.
TEST(BusFeelTest, WheelsStandOnMovingBodiesAsOnTheRoad) {
    constexpr float kDeckTop = 0.4f;
    for (const bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "deck moved by the game" : "loose heavy deck");
        BusOnTrack t;
        br::GameObject* deck = phystest::dynamicBox("Deck", {30, kDeckTop / 2, 0}, {6, kDeckTop, 16}, 200000);
        deck->getComponent<br::Rigidbody>()->isKinematic = kinematic;
        for (int i = 0; i < 12; ++i) {
            const float a = glm::radians(30.0f * i);
            phystest::dynamicBox("Crate" + std::to_string(i), {30 + 9 * std::cos(a), 0.5f, 11 * std::sin(a)},
                                 {1, 1, 1}, 50);
        }
        t.bus->transform().setPosition({30, 0.3f + kDeckTop, 0});
        t.body->velocity = glm::vec3(0);
        t.run(0.1f);
        for (int i = 0; i < 100; ++i) {
            if (kinematic) deck->transform().translate({0.002f, 0, 0}, br::Space::World);
            t.run(0.02f);
        }
        std::vector<br::WheelCollider*> wheels;
        t.bus->getComponentsInChildren<br::WheelCollider>(wheels);
        ASSERT_EQ(wheels.size(), 4u);
        for (auto* w : wheels) {
            EXPECT_TRUE(w->isGrounded) << w->gameObject().name;
            EXPECT_NEAR(w->worldPosition.y, kDeckTop + 0.5f, 0.05f) << w->gameObject().name << " on the deck";
        }
        EXPECT_GT(t.bus->transform().up().y, std::cos(glm::radians(1.0f))) << "level within a degree";
    }
}
