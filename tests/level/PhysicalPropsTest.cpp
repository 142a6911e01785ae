// Collisions as a player feels them on the shipped levels: a traffic cone is knocked over and
// pushed aside by the bus (and counts as one crash), a bus that drives into a wall backs off and
// goes on, and the fuel-station canopy keeps the camera out without touching any bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "level/JControlledCar.h"
#include "level/LevelTestSupport.h"
#include "platform/Physics.h"
#include "platform/VehicleController.h"

namespace {

struct ShippedLevel {
    std::unique_ptr<br::Engine> engine;
    br::GameObject* root = nullptr;
    br::GameObject* bus = nullptr;
    br::VehicleController* vehicle = nullptr;

    explicit ShippedLevel(int n) {
        if (!leveltest::startShippedLevel(engine, n)) return;
        root = engine->find("Level" + std::to_string(n));
        bus = engine->findWithTag("Player");
        vehicle = bus ? bus->getComponent<br::VehicleController>() : nullptr;
    }
    void drive(float seconds, float throttle, float brake, float steer, bool reverse) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            vehicle->setAutopilotInputs(throttle, brake, steer, reverse);
            engine->frame(1.0 / 60.0);
        }
    }
};

float tiltDegrees(const br::Transform& t) {
    return glm::degrees(std::acos(std::clamp(t.up().y, -1.0f, 1.0f)));
}

// Level 2 has road works on the kerb: three cones 4 m apart. One is left; the bus runs it down
// with its right side at a town pace.
TEST(PhysicalPropsTest, ABusRunsAConeDownAndItCountsOnce) {
    ShippedLevel lv(2);
    ASSERT_TRUE(lv.root && lv.vehicle);
    br::GameObject* obstacles = lv.root->findChild("Obstacles");
    ASSERT_NE(obstacles, nullptr);
    br::GameObject* cone = obstacles->findChild("Cone0");
    ASSERT_NE(cone, nullptr);
    for (auto& c : obstacles->children())
        if (c->name.rfind("Cone0", 0) != 0) c->setActive(false);  // the cone and its base stay
    ASSERT_NE(cone->getComponent<br::Rigidbody>(), nullptr) << "a loose body";
    EXPECT_EQ(cone->tag, "obstacle") << "still a crash";

    // 25 m before the cone along the road, far enough right that the bus's side meets it.
    const glm::vec3 c0 = cone->transform().position();
    br::GameObject* route = lv.root->findChild("Route");
    glm::vec3 before{0}, after{0};
    float best = 1e9f;
    for (size_t i = 0; i + 1 < route->children().size(); ++i) {
        const glm::vec3 p = route->children()[i]->transform().position();
        const float d = glm::length(glm::vec2(p.x - c0.x, p.z - c0.z));
        if (d < best) {
            best = d;
            before = p;
            after = route->children()[i + 1]->transform().position();
        }
    }
    const glm::vec3 ahead = glm::normalize(glm::vec3(after.x - before.x, 0, after.z - before.z));
    const glm::vec3 right{ahead.z, 0, -ahead.x};
    // The lane centre beside the cone, then across so the bus's right third covers the cone.
    const float across = glm::dot(c0 - before, right);
    const glm::vec3 start = before + right * (across - 0.6f) - ahead * 25.0f;
    lv.bus->transform().setPosition({start.x, 0.3f, start.z});
    lv.bus->transform().setRotation(glm::angleAxis(std::atan2(ahead.x, ahead.z), glm::vec3(0, 1, 0)));
    JControlledCar::crashPointsNum = 0;
    lv.drive(2, 0.5f, 0, 0, false);
    float speedAtHit = 0;
    for (int f = 0; f < 60 * 10; ++f) {
        lv.vehicle->setAutopilotInputs(lv.vehicle->speedKmh() < 20 ? 0.8f : 0.0f, 0, 0, false);
        lv.engine->frame(1.0 / 60.0);
        if (speedAtHit == 0 && JControlledCar::crashPointsNum > 0) speedAtHit = lv.vehicle->speedKmh();
    }
    const glm::vec3 c1 = cone->transform().position();
    std::printf(
        "[ figure ] cone moved %.1f m, tilted %.0f deg; bus at %.1f km/h when it hit, %.1f km/h after\n",
        glm::length(c1 - c0), tiltDegrees(cone->transform()), speedAtHit, lv.vehicle->speedKmh());
    EXPECT_EQ(JControlledCar::crashPointsNum, 1) << "one cone, one crash";
    EXPECT_TRUE(glm::length(c1 - c0) > 0.5f || tiltDegrees(cone->transform()) > 30.0f) << "knocked";
    EXPECT_GT(c1.y, -0.5f) << "still on the ground";
    EXPECT_GT(lv.vehicle->speedKmh(), 12.0f) << "a cone does not stop a bus";
    EXPECT_GT(glm::dot(lv.bus->transform().position() - c0, ahead), 5.0f) << "the bus went on past it";
}

// Left alone, every loose cone stands where the level put it, however far from the middle of the
// level's ground it stands (a small box straight on a huge ground box wobbles off on its own).
TEST(PhysicalPropsTest, ConesNobodyTouchesStandStill) {
    for (int n : {2, 15}) {
        ShippedLevel lv(n);
        ASSERT_NE(lv.root, nullptr) << n;
        std::vector<std::pair<br::GameObject*, glm::vec3>> cones;
        for (const char* group : {"Obstacles", "ClosedRoads"})
            if (br::GameObject* g = lv.root->findChild(group))
                for (auto& c : g->children())
                    if (c->getComponent<br::Rigidbody>())
                        cones.emplace_back(c.get(), c->transform().position());
        ASSERT_FALSE(cones.empty()) << n;
        lv.drive(60, 0, 1, 0, false);  // the bus stands braked at the start
        for (auto& [cone, at] : cones) {
            EXPECT_LT(glm::length(cone->transform().position() - at), 0.05f) << n << " " << cone->name;
            EXPECT_LT(tiltDegrees(cone->transform()), 2.0f) << n << " " << cone->name;
        }
    }
}

// Full throttle into the south edge wall of a level, then reverse: the bus comes free, turns and
// drives off along the wall.
TEST(PhysicalPropsTest, ABusThatHitsAWallBacksOffAndGoesOn) {
    ShippedLevel lv(1);
    ASSERT_TRUE(lv.root && lv.vehicle);
    lv.bus->transform().setRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
    lv.drive(40, 1, 0, 0, false);  // up against the wall and pushing
    const glm::vec3 atWall = lv.bus->transform().position();
    lv.drive(1, 0, 1, 0, false);
    lv.drive(6, 1, 0, 0, true);
    const glm::vec3 backed = lv.bus->transform().position();
    EXPECT_GT(backed.z - atWall.z, 5.0f) << "reversed off the wall";
    lv.drive(1, 0, 1, 0, false);
    lv.drive(8, 0.7f, 0, 1, false);  // full lock: off along the wall
    const glm::vec3 away = lv.bus->transform().position();
    EXPECT_GT(glm::length(glm::vec2(away.x - backed.x, away.z - backed.z)), 10.0f) << "drove on";
    EXPECT_GT(lv.bus->transform().up().y, 0.9f) << "on its wheels";
}

// Every fuel-station canopy roof is solid but stands higher than the tallest bus.
TEST(PhysicalPropsTest, CanopyRoofsAreSolidAndClearOfEveryBus) {
    for (int n : {3, 8, 13, 18}) {
        ShippedLevel lv(n);
        ASSERT_NE(lv.root, nullptr) << n;
        br::GameObject* fuel = lv.root->findChild("Fuel");
        if (!fuel) continue;
        br::GameObject* canopy = fuel->findChild("Canopy");
        ASSERT_NE(canopy, nullptr) << n;
        auto* box = canopy->getComponent<br::BoxCollider>();
        ASSERT_NE(box, nullptr) << n;
        EXPECT_FALSE(box->isTrigger);
        EXPECT_GT(canopy->transform().position().y + box->center.y - box->size.y / 2, 3.45f + 1.0f) << n;
    }
}

}  // namespace
