// Traffic cars: the route and steering of the car driver, its gearbox giving town speeds, the
// blocking check that freezes a car behind an obstacle, lets it go when the way clears and takes
// it out after 10 s, and the wheel models following their wheels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "level/AICarScript.h"
#include "level/JControlledCar.h"
#include "level/checkForRendering1.h"
#include "level/wheelalign.h"
#include "platform/core/Engine.h"
#include "platform/render/Render.h"

namespace {

br::EngineConfig quiet() {
    br::EngineConfig c;
    c.logToStderr = false;
    return c;
}

// Runs n frames of exactly one fixed step each, so a frame count is also a count of physics steps.
void steps(br::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(br::Engine::kFixedStep);
}
void seconds(br::Engine& e, float s) {
    // Adding 0.5 rounds to the nearest whole step. With 0.02 s steps, 9.8 s becomes 490 steps,
    // where plain truncation could lose one if the float quotient came out just under 490.
    steps(e, static_cast<int>(s / br::Engine::kFixedStep + 0.5f));
}

// Goes through the global br::engine(), so an Engine must already exist. The position is the
// centre of the box, not its base: a box 1 m high at y -0.5 has its top at y 0.
br::GameObject* box(const std::string& name, glm::vec3 pos, glm::vec3 size,
                    const std::string& tag = "Untagged") {
    br::GameObject* o = br::engine().createObject(name);
    o->tag = tag;
    o->transform().setPosition(pos);
    o->addComponent<br::BoxCollider>()->size = size;
    return o;
}

// Waypoints as children of one container, in order.
br::GameObject* route(const std::vector<glm::vec3>& points) {
    // The waypoints become children in the order of the list, and that order is the order in which
    // the driver visits them.
    br::GameObject* c = br::engine().createObject("Route");
    for (size_t i = 0; i < points.size(); ++i)
        br::engine().createObject("WP" + std::to_string(i), c)->transform().setPosition(points[i]);
    return c;
}

// A traffic car from the shipped prefab, under a "Traffic" parent, on a long straight road.
struct CarOnRoad {
    // The raw pointers below refer to objects that live in this engine, so they are valid only as
    // long as the fixture is.
    br::Engine engine{quiet()};
    // The removal of a blocked car switches off this parent and not the car alone, so tests read
    // traffic->activeSelf() to see whether it has happened.
    br::GameObject* traffic = nullptr;
    br::GameObject* car = nullptr;
    AICarScript* driver = nullptr;
    br::Rigidbody* body = nullptr;

    explicit CarOnRoad(const std::string& prefab = "TrafficCar") {
        box("Road", {0, -0.5f, 0}, {400, 1, 2000});
        // All points lie on x = 0, straight ahead of the car, so any sideways drift comes from the
        // driving itself. At 40 km/h a car covers about 167 m in 15 s, which leaves it short of
        // the first point.
        br::GameObject* r = route({{0, 0, 200}, {0, 0, 400}, {0, 0, 600}, {0, 0, 800}});
        traffic = engine.createObject("Traffic");
        car = engine.instantiate(prefab, {0, 0.9f, 0}, {1, 0, 0, 0}, traffic);
        driver = car->getComponent<AICarScript>();
        body = car->getComponent<br::Rigidbody>();
        // Set before any frame has run, so the car drives this route from the start. A test may
        // put another container here before its first step.
        driver->waypointContainer = r;
    }
    // Length of the whole velocity vector, from m/s to km/h. It has no sign, so a car rolling
    // backwards also gives a positive figure.
    float kmh() const { return glm::length(body->velocity) * 3.6f; }
};

}  // namespace

TEST(TrafficCarTest, TheRouteIsEveryActiveWaypointDepthFirstAndLoops) {
    br::Engine e{quiet()};
    br::GameObject* container = route({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    br::GameObject* nested = e.createObject("WP1a", container->child(1));
    // The container now has five descendants, but the inactive one must not count, which leaves
    // WP0, WP1, WP1a, WP2: a nested point comes right after its parent and before the parent's
    // next sibling.
    e.createObject("Hidden", container)->setActive(false);
    br::GameObject* car = e.createObject("Car");
    auto* ai = car->addComponent<AICarScript>();
    ai->waypointContainer = container;
    ai->GetWaypoints();
    ASSERT_EQ(ai->waypoints.size(), 4u);
    EXPECT_EQ(ai->waypoints[1].get(), container->child(1));
    EXPECT_EQ(ai->waypoints[2].get(), nested);

    // Ten waypoints around the car, all within reach: it counts 0..9 and starts over.
    br::GameObject* ten = route(std::vector<glm::vec3>(10, glm::vec3(5, 0, 5)));
    ai->waypointContainer = ten;
    // This second call on the same driver must replace the list. If the four earlier waypoints
    // stayed in it, the index would go on to 10 after 9 instead of back to 0.
    ai->GetWaypoints();
    ai->currentWaypoint = 0;
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        // The index is noted before the call that may advance it. Each point is about 7.1 units
        // away, sqrt(25 + 25), so every call moves on by exactly one.
        seen.push_back(ai->currentWaypoint);
        ai->NavigateTowardsWaypoint();
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
}

TEST(TrafficCarTest, AWaypointIsReachedUnderTwentyUnitsInTheCarsHorizontalPlane) {
    // The diagonal cases show that the straight horizontal distance counts, not each axis by
    // itself: (14, 14) is 19.8 away and reached, (15, 15) is 21.2 away and not.
    struct Case {
        glm::vec3 waypoint;
        bool reached;
    } cases[] = {
        {{0, 0, 19.9f}, true}, {{0, 0, 20.1f}, false}, {{0, 80, 19.0f}, true},  // height ignored
        {{14, -30, 14}, true}, {{15, 0, 15}, false},
    };
    for (const Case& c : cases) {
        br::Engine e{quiet()};
        br::GameObject* car = e.createObject("Car");
        car->transform().setPosition({0, 1, 0});
        auto* ai = car->addComponent<AICarScript>();
        // The far second waypoint is needed to tell the outcomes apart. With a single waypoint,
        // reaching it would wrap the index back to 0, the same value as not reaching it.
        ai->waypointContainer = route({c.waypoint, {0, 0, 500}});
        ai->GetWaypoints();
        ai->NavigateTowardsWaypoint();
        EXPECT_EQ(ai->currentWaypoint == 1, c.reached)
            << c.waypoint.x << "," << c.waypoint.y << "," << c.waypoint.z;
    }
}

TEST(TrafficCarTest, SteeringInputIsTheSideShareOfTheWayToTheWaypoint) {
    // The input is the sideways part of the way, as the car sees it, divided by the horizontal
    // distance. For (100, 0, 100) that is 100 / 141.4 = 0.7071. A waypoint straight behind has no
    // sideways part, so it gives 0 just like one straight ahead.
    struct Case {
        float heading;  // of the car
        glm::vec3 waypoint;
        float steer;
    } cases[] = {
        {0, {0, 0, 100}, 0.0f},  {0, {100, 0, 0}, 1.0f},      {0, {-100, 0, 0}, -1.0f},
        {90, {100, 0, 0}, 0.0f}, {0, {100, 0, 100}, 0.7071f}, {0, {0, 0, -100}, 0.0f},
    };
    for (const Case& c : cases) {
        br::Engine e{quiet()};
        br::GameObject* car = e.createObject("Car");
        car->transform().setRotation(glm::angleAxis(glm::radians(c.heading), glm::vec3(0, 1, 0)));
        auto* ai = car->addComponent<AICarScript>();
        ai->waypointContainer = route({c.waypoint});
        ai->GetWaypoints();
        ai->NavigateTowardsWaypoint();
        EXPECT_NEAR(ai->inputSteer, c.steer, 1e-3f)
            << c.heading << " " << c.waypoint.x << "," << c.waypoint.z;
    }
    // The front wheels get sharpness x input degrees.
    CarOnRoad t;
    t.driver->waypointContainer = route({{100, 0, 0.9f}});
    // Two frames are enough for the driver to take up the new route and turn its wheels, while the
    // car has hardly moved and the waypoint is still almost exactly to its right.
    steps(t.engine, 2);
    EXPECT_NEAR(t.driver->inputSteer, 1.0f, 1e-2f);
    EXPECT_NEAR(t.driver->FrontLeftWheel.get()->steerAngle, t.driver->steeringSharpness, 0.3f);
}

TEST(TrafficCarTest, DrivesAtTownSpeedAlongItsRoute) {
    for (const char* prefab : {"TrafficCar", "TrafficCar2", "TrafficCar3"}) {
        CarOnRoad t(prefab);
        ASSERT_NE(t.driver, nullptr) << prefab;
        seconds(t.engine, 15);
        std::printf("[ figure ] %s after 15 s: %.1f km/h, gear %d\n", prefab, t.kmh(), t.driver->CurrentGear);
        // Both bounds matter: the lower one fails a car that is stuck or frozen, the upper one a
        // gearbox that lets it run too fast for town.
        EXPECT_GT(t.kmh(), 30.0f) << prefab;
        EXPECT_LT(t.kmh(), 40.0f) << prefab;
        EXPECT_NEAR(t.car->transform().position().x, 0.0f, 0.5f) << "keeps to its line";
        EXPECT_FALSE(t.body->isKinematic);
    }
}

TEST(TrafficCarTest, ACarAheadFreezesItAndItDrivesOnWithTorqueHundredWhenTheWayClears) {
    CarOnRoad t;
    seconds(t.engine, 1);
    t.driver->EngineTorque = 30;  // a scene value other than the one after unblocking
    // Taken after the first second of driving, so the obstacle is placed relative to where the car
    // is now and not to where it started.
    const glm::vec3 p = t.car->transform().position();
    br::GameObject* other = box("OtherCar", p + glm::vec3(0, 0, 9), {1.8f, 1.1f, 4.3f}, "AIcars");
    steps(t.engine, 1);
    // Freezing changes four things together: the body turns kinematic, the driver is disabled, the
    // torque drops to 0 and the brake goes to 200. The release further down has to undo all four.
    EXPECT_TRUE(t.body->isKinematic) << "frozen at once";
    EXPECT_FALSE(t.driver->enabled);
    EXPECT_EQ(t.driver->EngineTorque, 0.0f);
    EXPECT_EQ(t.driver->BrakePower, 200.0f);
    const glm::vec3 frozenAt = t.car->transform().position();
    seconds(t.engine, 5);
    EXPECT_LT(glm::length(t.car->transform().position() - frozenAt), 1e-3f);
    other->setActive(false);
    steps(t.engine, 2);
    EXPECT_FALSE(t.body->isKinematic);
    EXPECT_TRUE(t.driver->enabled);
    // The torque is set to a fixed 100 on release; the 30 from before the freeze is not restored.
    EXPECT_EQ(t.driver->EngineTorque, 100.0f);
    EXPECT_EQ(t.driver->BrakePower, 0.0f);
    // By the end of this run about 13 s have passed since the freeze. A removal still pending from
    // that moment would have struck at 10 s.
    seconds(t.engine, 8);
    EXPECT_TRUE(t.traffic->activeSelf()) << "the pending removal was cancelled";
    EXPECT_GT(t.kmh(), 20.0f);
}

TEST(TrafficCarTest, ACarThatStaysBlockedIsRemovedTenSecondsAfterItFirstFroze) {
    struct Case {
        const char* blockerTag;
        // Shows that the ten seconds run from the first freeze: a different obstacle taking over
        // neither restarts the count nor ends it.
        bool wallAfterwards;  // the blocker goes, an untagged wall takes its place
    } cases[] = {{"AIcars", false}, {"obstacle", false}, {"mainBus", false}, {"AIcars", true}};
    for (const Case& c : cases) {
        CarOnRoad t;
        seconds(t.engine, 1);
        const glm::vec3 p = t.car->transform().position();
        br::GameObject* blocker = box("Blocker", p + glm::vec3(0, 0, 9), {2, 2, 2}, c.blockerTag);
        steps(t.engine, 1);
        ASSERT_TRUE(t.body->isKinematic) << c.blockerTag;
        if (c.wallAfterwards) {
            seconds(t.engine, 3);
            blocker->setActive(false);
            // Placed before the next step runs, so the car never finds the road empty. A single
            // clear check could release it and cancel the removal.
            box("Wall", p + glm::vec3(0, 0, 7), {6, 3, 1});
        }
        // The checks bracket the limit: still there 9.8 s after the freeze, gone at 10.2 s. In the
        // wall case 3 s have already passed, so only 6.8 s are run here.
        seconds(t.engine, 9.8f - (c.wallAfterwards ? 3.0f : 0.0f));
        EXPECT_TRUE(t.traffic->activeSelf()) << c.blockerTag;
        EXPECT_TRUE(t.body->isKinematic) << c.blockerTag;
        seconds(t.engine, 0.4f);
        EXPECT_FALSE(t.traffic->activeSelf()) << c.blockerTag << (c.wallAfterwards ? " then wall" : "");
    }
}

// A car due to be taken out while the player's camera sees it (one the bus has run into, say)
// stays where it stands until the camera looks away, then goes within a second.
TEST(TrafficCarTest, ABlockedCarIsNeverTakenOutInView) {
    CarOnRoad t;
    br::GameObject* cam = t.engine.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<br::Camera>()->fieldOfView = 55;
    seconds(t.engine, 1);
    const glm::vec3 p = t.car->transform().position();
    box("Blocker", p + glm::vec3(0, 0, 9), {2, 2, 2}, "AIcars");
    steps(t.engine, 1);
    const glm::vec3 frozenAt = t.car->transform().position();
    // Behind and above the car, looking at it; then turned round, the car behind the camera.
    cam->transform().setPosition(p + glm::vec3(8, 6, -20));
    cam->transform().lookAt(p);
    // Well past the ten seconds at which a car out of view would be gone, so only the camera can
    // be holding the removal back.
    seconds(t.engine, 15);
    EXPECT_TRUE(t.traffic->activeSelf()) << "taken out in view";
    EXPECT_EQ(t.car->transform().position(), frozenAt) << "it stays where it stood";
    // From the camera the car lies towards (-8, -6, 20), while the new view direction is (-16,
    // -12, -40). Their dot product is -600, so the car is now behind the camera.
    cam->transform().lookAt(p + glm::vec3(-8, -6, -60));
    // One second for the removal to notice, plus five frames of margin.
    seconds(t.engine, 1.1f);
    EXPECT_FALSE(t.traffic->activeSelf()) << "out of view, the removal goes ahead";
}

TEST(TrafficCarTest, ABusTaggedMainBusReleasesAFrozenCarOnlyByLeaving) {
    CarOnRoad t;
    seconds(t.engine, 1);
    const glm::vec3 p = t.car->transform().position();
    br::GameObject* bus = box("Bus", p + glm::vec3(0, 0, 9), {2.5f, 3, 2}, "mainBus");
    steps(t.engine, 1);
    ASSERT_TRUE(t.body->isKinematic);
    // Shorter than the ten seconds to removal, so the car is still there to be released when the
    // bus goes.
    seconds(t.engine, 4);
    EXPECT_TRUE(t.body->isKinematic) << "its presence neither releases the car";
    bus->setActive(false);
    steps(t.engine, 2);
    EXPECT_FALSE(t.body->isKinematic) << "nothing ahead: drives on";
    // Brings the time since the freeze to about 14 s, so a removal that the release had not
    // cancelled would show here.
    seconds(t.engine, 10);
    EXPECT_TRUE(t.traffic->activeSelf());
}

TEST(TrafficCarTest, WheelModelsSitOnTheRoadAndSpinWithTheirWheels) {
    CarOnRoad t;
    seconds(t.engine, 3);
    std::vector<wheelalign*> models;
    t.car->getComponentsInChildren<wheelalign>(models);
    ASSERT_EQ(models.size(), 4u);
    for (wheelalign* m : models) {
        br::WheelCollider* w = m->corresponding.get();
        ASSERT_NE(w, nullptr);
        // The top of the road is at y 0, so the centre of a wheel standing on it is one radius up.
        EXPECT_NEAR(m->transform().position().y, w->radius, 0.03f) << "on the road";
        EXPECT_GT(m->rotationvalue, 100.0f) << "spun forward";
    }
}

// The shipped buses, standing on the traffic's road: the car looks ahead, sees the bus and
// freezes behind it instead of running into it. From behind and head on, for every bus model.
TEST(TrafficCarTest, ACarFreezesBehindAStandingBusOfEveryModel) {
    for (const char* name : {"truck1", "truck2", "truck3", "truck4", "truck5"}) {
        for (const float facing : {0.0f, 180.0f}) {
            // This counter is static and outlives each engine. Without the reset, a crash counted
            // in one run would fail all the runs after it.
            JControlledCar::crashPointsNum = 0;
            CarOnRoad t;
            br::GameObject* bus =
                t.engine.instantiate(name, {0, 0.3f, 60}, glm::quat(glm::radians(glm::vec3(0, facing, 0))));
            ASSERT_NE(bus, nullptr) << name;
            br::Rigidbody* busBody = bus->getComponent<br::Rigidbody>();
            seconds(t.engine, 1.5f);  // the bus settles on its wheels
            busBody->drag = 10;       // standing at a stop
            // Read only after the bus has settled, so that its drop onto the wheels is not taken
            // for a push.
            const glm::vec3 busAt = bus->transform().position();
            seconds(t.engine, 12);
            const std::string what = std::string(name) + (facing == 0 ? " from behind" : " head on");
            EXPECT_TRUE(t.body->isKinematic) << what << ": the car is frozen";
            EXPECT_EQ(JControlledCar::crashPointsNum, 0) << what << ": no crash counted";
            EXPECT_LT(glm::length(bus->transform().position() - busAt), 0.05f)
                << what << ": the bus was not pushed";
            // Measured between the origins of the two objects, not from bumper to bumper. The car
            // comes from smaller z in both facings, so a positive gap also shows that it has not
            // passed the bus.
            const float gap = busAt.z - t.car->transform().position().z;
            EXPECT_GT(gap, 6.0f) << what << ": the car stands behind the bus";
        }
    }
}
