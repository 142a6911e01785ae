// Collisions as a player feels them on the shipped levels: a traffic cone is knocked over and
// pushed aside by the bus (and counts as one crash), a bus that drives into a wall backs off and
// goes on, and the fuel-station canopy keeps the camera out without touching any bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "level/JControlledCar.h"
#include "level/LevelTestSupport.h"
#include "platform/content/mesh/MeshFactory.h"
#include "platform/motion/Physics.h"
#include "platform/render/Render.h"
#include "platform/vehicle/VehicleController.h"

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

// The road's direction at a point of a level's route: the route leg nearest to it.
struct RoadAt {
    glm::vec3 before{0}, ahead{0}, right{0};
};
RoadAt roadNear(br::GameObject* levelRoot, glm::vec3 at) {
    br::GameObject* route = levelRoot->findChild("Route");
    RoadAt r;
    glm::vec3 after{0};
    float best = 1e9f;
    for (size_t i = 0; i + 1 < route->children().size(); ++i) {
        const glm::vec3 p = route->children()[i]->transform().position();
        const float d = glm::length(glm::vec2(p.x - at.x, p.z - at.z));
        if (d < best) {
            best = d;
            r.before = p;
            after = route->children()[i + 1]->transform().position();
        }
    }
    r.ahead = glm::normalize(glm::vec3(after.x - r.before.x, 0, after.z - r.before.z));
    r.right = {r.ahead.z, 0, -r.ahead.x};
    return r;
}

// Puts the bus `back` metres before `at` along the road, `sideways` metres left of it, turned
// `yawDegrees` to the right of the road's direction (already rolling at `kmh` if `rolling`), and
// holds it at `kmh` until `seconds` have passed; returns the speed at the first counted crash (0 if
// none).
float driveAlongPast(ShippedLevel& lv, glm::vec3 at, float back, float sideways, float yawDegrees, float kmh,
                     float seconds, bool rolling = false) {
    const RoadAt road = roadNear(lv.root, at);
    const float across = glm::dot(at - road.before, road.right);
    const glm::vec3 start = road.before + road.right * (across - sideways) - road.ahead * back;
    lv.bus->transform().setPosition({start.x, 0.3f, start.z});
    const float yaw = std::atan2(road.ahead.x, road.ahead.z) + glm::radians(yawDegrees);
    lv.bus->transform().setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    if (rolling)
        lv.bus->getComponent<br::Rigidbody>()->velocity =
            glm::vec3(std::sin(yaw), 0, std::cos(yaw)) * (kmh / 3.6f);
    JControlledCar::crashPointsNum = 0;
    float speedAtHit = 0;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        lv.vehicle->setAutopilotInputs(lv.vehicle->speedKmh() < kmh ? 0.8f : 0.0f, 0, 0, false);
        lv.engine->frame(1.0 / 60.0);
        if (speedAtHit == 0 && JControlledCar::crashPointsNum > 0) speedAtHit = lv.vehicle->speedKmh();
    }
    return speedAtHit;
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

    // 25 m before the cone along the road, far enough right that the bus's right third meets it.
    const glm::vec3 c0 = cone->transform().position();
    const glm::vec3 ahead = roadNear(lv.root, c0).ahead;
    const float speedAtHit = driveAlongPast(lv, c0, 25.0f, 0.6f, 0.0f, 20.0f, 12.0f);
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

// A slight swerve through the whole row of three cones (8 m) at 30 km/h touches all three within
// a second: one impact, one crash.
TEST(PhysicalPropsTest, ASlightSwerveThroughARowOfConesIsOneCrash) {
    ShippedLevel lv(2);
    ASSERT_TRUE(lv.root && lv.vehicle);
    br::GameObject* obstacles = lv.root->findChild("Obstacles");
    ASSERT_NE(obstacles, nullptr);
    std::vector<std::pair<br::GameObject*, glm::vec3>> cones;
    for (const char* name : {"Cone0", "Cone1", "Cone2"}) {
        br::GameObject* c = obstacles->findChild(name);
        ASSERT_NE(c, nullptr) << name;
        cones.emplace_back(c, c->transform().position());
    }
    // Rolling at 30 km/h in the lane, turned 3 degrees toward the kerb: the bus's right side comes
    // to sweep the row.
    driveAlongPast(lv, cones[0].second, 25.0f, 1.6f, 3.0f, 30.0f, 5.0f, true);
    int knocked = 0;
    for (auto& [cone, at] : cones)
        if (glm::length(cone->transform().position() - at) > 0.3f || tiltDegrees(cone->transform()) > 20.0f)
            ++knocked;
    std::printf("[ figure ] %d of 3 cones knocked, %d crash(es) counted\n", knocked,
                JControlledCar::crashPointsNum);
    EXPECT_EQ(knocked, 3) << "the swerve went through the whole row";
    EXPECT_EQ(JControlledCar::crashPointsNum, 1) << "one impact, one crash";
    EXPECT_FALSE(lv.engine->find("levelfailpage")) << "the level goes on";
}

// A cone stands out at every screen shape: from the behind view 30 m off it is at least 12 pixels
// tall on the smallest phone screen (360 pixels high; the view's angle is vertical, so every
// other shape shows it larger), signal-coloured, with a white band round it.
TEST(PhysicalPropsTest, ConesStandOutAtEveryScreenShape) {
    for (int n : {2, 15}) {
        ShippedLevel lv(n);
        ASSERT_NE(lv.root, nullptr) << n;
        const br::Camera* camera = lv.engine->find("Main Camera")->getComponent<br::Camera>();
        ASSERT_NE(camera, nullptr);
        const float pxPerMetreAt30 =
            360.0f / (2.0f * 30.0f * std::tan(glm::radians(camera->fieldOfView) / 2));
        int cones = 0;
        for (const char* group : {"Obstacles", "ClosedRoads"})
            if (br::GameObject* g = lv.root->findChild(group))
                for (auto& c : g->children()) {
                    if (!c->getComponent<br::Rigidbody>()) continue;
                    ++cones;
                    auto* look = c->getComponent<br::MeshRenderer>();
                    ASSERT_NE(look, nullptr) << c->name;
                    std::string error;
                    const br::MeshData m = br::buildMesh(look->mesh, error);
                    float lo = 1e9f, hi = -1e9f;
                    int white = 0;
                    for (const br::MeshVertex& v : m.vertices) {
                        lo = std::min(lo, v.position.y);
                        hi = std::max(hi, v.position.y);
                        if (v.colour.w == br::paint::kFixed && v.colour.r > 0.9f && v.colour.g > 0.9f &&
                            v.colour.b > 0.9f)
                            ++white;
                    }
                    const float px = (hi - lo) * c->transform().lossyScale().y * pxPerMetreAt30;
                    EXPECT_GE(px, 12.0f) << n << " " << c->name;
                    const glm::vec4 colour = look->material.color;
                    EXPECT_TRUE(colour.r > 0.9f && colour.g < 0.5f && colour.b < 0.3f) << n << " " << c->name;
                    EXPECT_GT(white, 0) << n << " " << c->name << ": a white band";
                }
        EXPECT_GT(cones, 0) << n;
    }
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

// Seeded contacts with level 1's house corners and tree trunks from every side at 20-58 km/h.
// Each makes a knock (a sound and a shake, no crash); a bus that glances off drives on, one that
// stands pressed against it for a second is freed by full reverse within 2 s, whatever the wheel.
// Level 1 with nothing but the bus and the scenery taking part: no stop, no finish, no traffic.
void onlyScenery(ShippedLevel& lv) {
    for (const char* name : {"BusStop_1", "BusStop_2", "BusStop_3", "BusStop_4", "Destination", "Traffic",
                             "Obstacles", "Townsfolk"})
        for (br::GameObject* o = lv.engine->find(name); o; o = lv.engine->find(name)) o->setActive(false);
}

// Puts the bus standing at `at`, facing `forward`.
void placeBus(ShippedLevel& lv, glm::vec3 at, glm::vec3 forward) {
    auto* rb = lv.bus->getComponent<br::Rigidbody>();
    lv.bus->transform().setPosition({at.x, 0.3f, at.z});
    lv.bus->transform().setRotation(glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0, 1, 0)));
    rb->velocity = glm::vec3(0);
    rb->angularVelocity = glm::vec3(0);
    rb->drag = 0.05f;
    lv.bus->getComponent<JControlledCar>()->lastKnockAt.reset();
    JControlledCar::crashPointsNum = 0;
}

// The level's roadside houses that have a box collider, in scene order.
std::vector<br::GameObject*> roadsideHouses(ShippedLevel& lv) {
    std::vector<br::GameObject*> houses;
    for (auto& o : lv.root->findChild("Roadside")->children())
        if (o->name.rfind("House", 0) == 0 && o->getComponent<br::BoxCollider>()) houses.push_back(o.get());
    return houses;
}

TEST(PhysicalPropsTest, SceneryNeverHoldsTheBus) {
    ShippedLevel lv(1);
    ASSERT_TRUE(lv.root && lv.vehicle);
    auto* bus = lv.bus->getComponent<JControlledCar>();
    ASSERT_NE(bus, nullptr);
    onlyScenery(lv);
    struct Target {
        glm::vec3 at;       // the corner or the trunk
        glm::vec3 outward;  // from the house's middle through the corner; zero for a trunk
    };
    std::vector<Target> corners, trunks;
    for (auto& o : lv.root->findChild("Roadside")->children()) {
        const br::Transform& t = o->transform();
        if (auto* box = o->getComponent<br::BoxCollider>(); box && o->name.rfind("House", 0) == 0) {
            for (float sx : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    const glm::vec3 local{sx * box->size.x, 0, sz * box->size.z};
                    const glm::vec3 at = t.transformPoint(local);
                    corners.push_back({at, glm::normalize(at - t.position())});
                }
        } else if (o->getComponent<br::CapsuleCollider>()) {
            trunks.push_back({t.position(), glm::vec3(0)});
        }
    }
    ASSERT_GT(corners.size(), 8u);
    ASSERT_GT(trunks.size(), 4u);

    std::mt19937 rng(2027);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    constexpr int kContacts = 50;
    int knocked = 0, crashes = 0, freedByReverse = 0, slidOff = 0;
    std::vector<float> reverseSeconds;
    std::vector<std::string> stuck;
    for (int k = 0; k < kContacts; ++k) {
        const bool corner = k % 2 == 0;
        const std::vector<Target>& pool = corner ? corners : trunks;
        const Target target = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)];
        // From which side: any, for a trunk; within 60 degrees of the corner's outward diagonal.
        float heading = uniform(0, 6.2832f);
        if (corner) heading = std::atan2(target.outward.x, target.outward.z) + uniform(-1.05f, 1.05f);
        const glm::vec3 from{std::sin(heading), 0, std::cos(heading)};  // target to bus
        const glm::vec3 side{from.z, 0, -from.x};
        const float offCentre = uniform(-1.1f, 1.1f);  // where along the bus's front it meets it
        const float kmh = uniform(20, 58);
        // Far enough back to reach the speed, then at it into the target.
        const float run = 8.0f + kmh * kmh / 60.0f;
        placeBus(lv, target.at + from * run + side * offCentre, -from);
        lv.drive(0.5f, 0, 1, 0, false);
        // Into it: at the speed until it stops the bus, then pushing against it for a second.
        int still = 0;
        for (int f = 0; f < 60 * 12 && still < 60; ++f) {
            lv.vehicle->setAutopilotInputs(lv.vehicle->speedKmh() < kmh ? 1.0f : 0.0f, 0, 0, false);
            lv.engine->frame(1.0 / 60.0);
            still = bus->lastKnockAt && std::abs(lv.vehicle->speedKmh()) < 1.5f ? still + 1 : 0;
        }
        const std::string what = std::string(corner ? "corner" : "trunk") + " #" + std::to_string(k) +
                                 " at " + std::to_string(static_cast<int>(kmh)) + " km/h";
        if (bus->lastKnockAt) ++knocked;
        crashes += JControlledCar::crashPointsNum;
        if (still < 60) {
            ++slidOff;  // glanced off and drove on: nothing held it
            continue;
        }
        const glm::vec3 standing = lv.bus->transform().position();
        // Full reverse, the wheel wherever the player holds it: freed once it has backed a metre
        // off where it stood (clear of any dent it made in the contact).
        const float wheel = uniform(-1, 1);
        float freedAfter = -1;
        for (int f = 0; f < 120 && freedAfter < 0; ++f) {
            lv.vehicle->setAutopilotInputs(1.0f, 0, wheel, true);
            lv.engine->frame(1.0 / 60.0);
            if (glm::length(lv.bus->transform().position() - standing) > 1.0f) freedAfter = (f + 1) / 60.0f;
        }
        if (freedAfter >= 0) {
            ++freedByReverse;
            reverseSeconds.push_back(freedAfter);
        } else {
            stuck.push_back(what + ": reverse did not free it; moved " +
                            std::to_string(glm::length(lv.bus->transform().position() - standing)) +
                            " m, wheel " + std::to_string(wheel));
        }
    }
    std::sort(reverseSeconds.begin(), reverseSeconds.end());
    const float median = reverseSeconds.empty() ? -1 : reverseSeconds[reverseSeconds.size() / 2];
    const float worst = reverseSeconds.empty() ? -1 : reverseSeconds.back();
    std::printf(
        "[ figure ] %d contacts: %d knocks, %d crashes; %d glanced off, %d stood and were freed by reverse "
        "(1 m off in median %.2f s, worst %.2f s)\n",
        kContacts, knocked, crashes, slidOff, freedByReverse, median, worst);
    for (const std::string& s : stuck) ADD_FAILURE() << s;
    EXPECT_EQ(knocked, kContacts) << "every contact is heard and felt";
    EXPECT_EQ(crashes, 0) << "scenery is no crash";
    EXPECT_EQ(freedByReverse + slidOff, kContacts);
}

// A bus that meets a house front at a slant slides along it and drives on rather than sticking.
TEST(PhysicalPropsTest, ABusSlidesAlongAHouseFront) {
    ShippedLevel lv(1);
    ASSERT_TRUE(lv.root && lv.vehicle);
    onlyScenery(lv);
    std::mt19937 rng(7);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const std::vector<br::GameObject*> houses = roadsideHouses(lv);
    ASSERT_GT(houses.size(), 4u);
    constexpr int kRuns = 20;
    int slid = 0;
    std::vector<float> kept;  // share of the speed kept 1.5 s after the first touch
    for (int k = 0; k < kRuns; ++k) {
        br::GameObject* house = houses[static_cast<size_t>(k) % houses.size()];
        const br::Transform& t = house->transform();
        const glm::vec3 size = house->getComponent<br::BoxCollider>()->size;
        // The face toward local +z (the road side of a house faces it), met near its middle.
        const glm::vec3 normal = glm::normalize(t.transformDirection({0, 0, 1}));
        const glm::vec3 along = glm::normalize(t.transformDirection({1, 0, 0}));
        const glm::vec3 face = t.transformPoint({size.x * 0.1f, 0, size.z / 2});
        const float slant = glm::radians(uniform(10, 30));
        const glm::vec3 dir = glm::normalize(along * std::cos(slant) - normal * std::sin(slant));
        const float kmh = uniform(18, 28);
        placeBus(lv, face - dir * 40.0f, dir);
        lv.drive(0.3f, 0, 1, 0, false);
        auto* bus = lv.bus->getComponent<JControlledCar>();
        float before = 0, least = 1e9f;
        int after = -1;
        for (int f = 0; f < 60 * 10 && after < 90; ++f) {
            // Once it touches, the driver steers away from the front (on the bus's right).
            lv.vehicle->setAutopilotInputs(lv.vehicle->speedKmh() < kmh ? 1.0f : 0.0f, 0,
                                           after >= 0 ? -0.5f : 0.0f, false);
            lv.engine->frame(1.0 / 60.0);
            if (bus->lastKnockAt && after < 0) {
                after = 0;
                before = lv.vehicle->speedKmh();
            } else if (after >= 0) {
                ++after;
                least = std::min(least, lv.vehicle->speedKmh());
            }
        }
        if (after < 0) continue;  // missed it
        kept.push_back(before > 0 ? least / before : 0);
        if (lv.vehicle->speedKmh() > 8.0f) ++slid;
    }
    std::sort(kept.begin(), kept.end());
    const float median = kept.empty() ? 0 : kept[kept.size() / 2];
    std::printf(
        "[ figure ] %zu slanted touches: %d drove on along the front; the least speed while sliding: median "
        "%.0f %% of the speed at the touch\n",
        kept.size(), slid, median * 100);
    EXPECT_GE(kept.size(), static_cast<size_t>(kRuns * 3 / 4)) << "the runs meet the fronts";
    EXPECT_GE(slid, static_cast<int>(kept.size()) * 3 / 4) << "a slanted touch does not stop the bus";
    EXPECT_GT(median, 0.8f) << "sliding along costs little speed";
}

// A bus creeping up to a house front at a slant of up to 15 degrees, the wheel turned into it,
// slides along it rather than sticking; one that stands pressed there drives off with the wheel
// turned away from it within 2 s.
TEST(PhysicalPropsTest, ABusStandingAgainstAFrontSteersAwayFromIt) {
    ShippedLevel lv(1);
    ASSERT_TRUE(lv.root && lv.vehicle);
    onlyScenery(lv);
    std::mt19937 rng(11);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const std::vector<br::GameObject*> houses = roadsideHouses(lv);
    ASSERT_GT(houses.size(), 4u);
    constexpr int kRuns = 20;
    int stood = 0, freed = 0;
    std::vector<float> took;
    for (int k = 0; k < kRuns; ++k) {
        br::GameObject* house = houses[static_cast<size_t>(k * 7) % houses.size()];
        const br::Transform& t = house->transform();
        const glm::vec3 size = house->getComponent<br::BoxCollider>()->size;
        const glm::vec3 normal = glm::normalize(t.transformDirection({0, 0, 1}));
        const glm::vec3 along = glm::normalize(t.transformDirection({1, 0, 0}));
        const glm::vec3 face = t.transformPoint({0, 0, size.z / 2});
        // Beside the front, turned toward it, creeping up to it until it stands pressed there.
        const float slant = glm::radians(uniform(3, 15));
        const glm::vec3 dir = glm::normalize(along * std::cos(slant) - normal * std::sin(slant));
        placeBus(lv, face + normal * 2.2f - dir * 4.0f, dir);
        auto* bus = lv.bus->getComponent<JControlledCar>();
        int still = 0;
        for (int f = 0; f < 60 * 8 && still < 30; ++f) {
            lv.vehicle->setAutopilotInputs(lv.vehicle->speedKmh() < 6 ? 0.6f : 0.0f, 0, 0.6f, false);
            lv.engine->frame(1.0 / 60.0);
            still = bus->lastKnockAt && std::abs(lv.vehicle->speedKmh()) < 1.0f ? still + 1 : 0;
        }
        if (still < 30) continue;  // slid along it on its own
        ++stood;
        const glm::vec3 standing = lv.bus->transform().position();
        for (int f = 0; f < 120; ++f) {
            lv.vehicle->setAutopilotInputs(1.0f, 0, -1.0f, false);  // full lock away (left)
            lv.engine->frame(1.0 / 60.0);
            if (glm::length(lv.bus->transform().position() - standing) > 1.0f) {
                ++freed;
                took.push_back((f + 1) / 60.0f);
                break;
            }
        }
    }
    std::sort(took.begin(), took.end());
    std::printf("[ figure ] %d of %d stood pressed to a front; %d drove off steering away (median %.2f s)\n",
                stood, kRuns, freed, took.empty() ? -1.0f : took[took.size() / 2]);
    EXPECT_LE(stood, kRuns / 5) << "pressed to a front at a slant, a bus slides along it";
    EXPECT_EQ(freed, stood);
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
