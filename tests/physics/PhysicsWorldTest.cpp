// The Bullet world as the game sees it: the drag rule, trigger and collision events and who hears
// them, ray casts, and bodies following the scene (deactivation, kinematic moves, game writes).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "physics/PhysicsTestObjects.h"
#include "platform/core/Engine.h"
#include "platform/physics/BulletPhysics.h"

using namespace phystest;

namespace {

// Shared by every log component in every engine and kept in the order the calls came, so tests can
// check order as well as counts. Being global, it outlives a test and has to be cleared by hand.
std::vector<std::string> gEvents;

// Notes every physics event as "<own object>:<phase>:<other object>".
class PhysEventLog : public br::Component {
public:
    void onTriggerEnter(br::Collider& o) override { note("enter", o.gameObject().name); }
    void onTriggerStay(br::Collider& o) override { note("stay", o.gameObject().name); }
    void onTriggerExit(br::Collider& o) override { note("exit", o.gameObject().name); }
    // Uses the name and tag carried by the collision itself, so an entry reads like
    // "Crate:hit:Ground/Road" and a test checks both at once.
    void onCollisionEnter(const br::Collision& c) override { note("hit", c.otherName + "/" + c.otherTag); }
    void note(const char* what, const std::string& other) {
        gEvents.push_back(gameObject().name + ":" + what + ":" + other);
    }
};

// Counts whole-string matches: the bool from each comparison adds 0 or 1. Side, phase and partner
// must all agree, so "Ball:enter:Zone" does not count towards "Zone:enter:Ball".
int count(const std::string& e) {
    int n = 0;
    for (auto& s : gEvents) n += s == e;
    return n;
}

// GoogleTest builds a new fixture, and so a new engine, for each test; objects left in the scene
// by one test do not reach the next.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // Runs once per test, not once per loop pass, so tests that loop over cases clear the events
    // again themselves.
    void SetUp() override { gEvents.clear(); }
    br::Engine engine_{[] {
        br::EngineConfig c;
        c.logToStderr = false;
        return c;
    }()};
};

}  // namespace

BR_COMPONENT(PhysEventLog) {}

// The pointer form of dynamic_cast yields null for another backend, which fails cleanly here.
// Later tests cast to a reference, which would throw std::bad_cast instead.
TEST_F(PhysicsWorldTest, EveryEngineGetsBullet) {
    EXPECT_NE(dynamic_cast<br::BulletPhysics*>(&engine_.physics()), nullptr);
}

// The rule under test multiplies the velocity by max(0, 1 - drag * 0.02) on every step. From 4
// m/s, drag 0.5 over 50 steps leaves 4 * 0.99^50, about 2.42; drag 10 over 3 steps leaves 4 *
// 0.8^3 = 2.048. Drag 60 gives a factor of -0.2, which is held at 0 so that the body stops rather
// than turning back.
TEST_F(PhysicsWorldTest, DragScalesVelocityEachStepAndZeroStopsNothing) {
    struct Case {
        float drag;
        int steps;
    };
    for (Case c : {Case{0.0f, 25}, Case{0.5f, 50}, Case{10.0f, 3}, Case{60.0f, 2}}) {
        // A new engine for each case, alive beside the fixture's. The builders take no engine and
        // create through br::engine(), so the test relies on that being e, the one it steps.
        br::Engine e{br::EngineConfig{}};
        br::GameObject* o = dynamicBox("Puck", {0, 10, 0}, {1, 1, 1});
        auto* rb = o->getComponent<br::Rigidbody>();
        rb->useGravity = false;
        rb->drag = c.drag;
        rb->velocity = {4, 0, 0};
        e.frame(0.02);  // first frame: no step yet
        steps(e, c.steps);
        const float expected =
            4.0f * std::pow(std::max(0.0f, 1.0f - c.drag * 0.02f), static_cast<float>(c.steps));
        EXPECT_NEAR(rb->velocity.x, expected, 1e-3f) << "drag " << c.drag;
        // With gravity off the height must not change, so the velocity measured above is the work
        // of drag alone.
        EXPECT_NEAR(o->transform().position().y, 10.0f, 1e-4f);
    }
}

TEST_F(PhysicsWorldTest, GravityPullsADynamicBodyOntoTheGroundWhereItRests) {
    ground();
    br::GameObject* box = dynamicBox("Crate", {0, 3, 0}, {1, 1, 1}, 50);
    steps(engine_, 150);
    // The ground's top face lies at y = 0 and the crate is 1 m high, so at rest its centre is at
    // 0.5. The tolerance allows for a little sinking or a small gap at the contact.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(box->getComponent<br::Rigidbody>()->velocity), 0.05f);
}

// The zone spans x from -2 to 2 and the ball reaches 0.5 m either side of its centre, so they
// overlap while the centre is between -2.5 and 2.5. That is 5 m, or 50 steps at 0.1 m each;
// starting from -6, 140 steps carry the ball well out on the far side.
TEST_F(PhysicsWorldTest, TriggerReportsEnterOnceStayEveryStepAndExitToBothSides) {
    staticBox("Zone", {0, 0, 0}, {4, 4, 4}, true)->addComponent<PhysEventLog>();
    br::GameObject* ball = dynamicBox("Ball", {-6, 0, 0}, {1, 1, 1});
    ball->addComponent<PhysEventLog>();
    auto* rb = ball->getComponent<br::Rigidbody>();
    rb->useGravity = false;
    rb->velocity = {5, 0, 0};  // 0.1 m per step: through the zone in ~50 steps
    steps(engine_, 140);
    EXPECT_EQ(count("Zone:enter:Ball"), 1);
    EXPECT_EQ(count("Ball:enter:Zone"), 1);
    EXPECT_EQ(count("Zone:exit:Ball"), 1);
    EXPECT_EQ(count("Ball:exit:Zone"), 1);
    const int stays = count("Zone:stay:Ball");
    // Brackets the 50 expected stays loosely, since the exact step of entering and leaving depends
    // on contact margins. Both sides must still report the same number.
    EXPECT_GT(stays, 40);
    EXPECT_LT(stays, 56);
    EXPECT_EQ(stays, count("Ball:stay:Zone"));
    // Enter comes before the first stay, exit after the last.
    auto first = [&](const std::string& s) {
        // An event that is missing gives gEvents.size(), which could satisfy a comparison by
        // accident; the counts checked above are what show that each one is there.
        return std::find(gEvents.begin(), gEvents.end(), s) - gEvents.begin();
    };
    EXPECT_LT(first("Zone:enter:Ball"), first("Zone:stay:Ball"));
    // An index above size - 4 means the exit is among the last three entries, which leaves room
    // for the other side's exit whichever of the two is told first.
    EXPECT_GT(first("Zone:exit:Ball"), static_cast<long>(gEvents.size()) - 4);
}

TEST_F(PhysicsWorldTest, DeactivatingEitherSideEndsTheOverlapWithAnExit) {
    for (bool hideZone : {true, false}) {
        // Both passes share the global list and SetUp ran only before the first, so without this
        // the second pass would count the first one's events too.
        gEvents.clear();
        br::Engine e{br::EngineConfig{}};
        br::GameObject* zone = staticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
        zone->addComponent<PhysEventLog>();
        br::GameObject* ball = dynamicBox("Ball", {0, 0, 0}, {1, 1, 1});
        ball->addComponent<PhysEventLog>();
        // The ball starts at the centre of the zone and must float there; if it fell out, the exit
        // would come from movement and not from the deactivation.
        ball->getComponent<br::Rigidbody>()->useGravity = false;
        steps(e, 5);
        EXPECT_EQ(count("Zone:enter:Ball"), 1);
        (hideZone ? zone : ball)->setActive(false);
        steps(e, 5);
        // The hidden side's components hear nothing more; the other side hears the exit.
        EXPECT_EQ(count(hideZone ? "Ball:exit:Zone" : "Zone:exit:Ball"), 1) << hideZone;
        // Pairs with the check above: exactly one of the two exit strings may appear, and which
        // one flips with hideZone.
        EXPECT_EQ(count(hideZone ? "Zone:exit:Ball" : "Ball:exit:Zone"), 0) << hideZone;
        // Counts add up over the whole pass, so the later checks compare with this value, and
        // expect 2 enters in total rather than 1.
        const int staysBefore = count("Zone:stay:Ball");
        (hideZone ? zone : ball)->setActive(true);
        steps(e, 3);
        EXPECT_EQ(count("Zone:enter:Ball"), 2) << "overlapping again is a new enter";
        EXPECT_GT(count("Zone:stay:Ball"), staysBefore);
    }
}

// Bullet sees one body with several colliders, but the zone must name each collider's own object,
// while the component on the root hears the events of them all.
TEST_F(PhysicsWorldTest, ChildTriggersOfABodyReachTheBodysOwnerAndMeetOtherTriggers) {
    // A bus-like body: a solid box on the root, two small trigger colliders on children.
    br::GameObject* bus = dynamicBox("Bus", {0, 0, -20}, {2, 2, 10}, 1000);
    bus->addComponent<PhysEventLog>();
    auto* rb = bus->getComponent<br::Rigidbody>();
    rb->useGravity = false;
    // The bus box spans z from -25 to -15, so Front at -16 and Back at -24 lie inside it from the
    // start. That standing overlap is what the check for no "Bus:enter:Front" relies on.
    br::GameObject* front = staticBox("Front", {0, 0, -16}, {0.5f, 0.5f, 0.5f}, true, bus);
    front->tag = "BusTrigger1";
    staticBox("Back", {0, 0, -24}, {0.5f, 0.5f, 0.5f}, true, bus)->tag = "BusTrigger2";
    staticBox("Parking", {0, 0, 0}, {4, 4, 14}, true)->addComponent<PhysEventLog>();
    rb->velocity = {0, 0, 10};
    // At 0.2 m per step the bus centre ends near z = 0, with Front near 4 and Back near -4.
    // Parking spans -7 to 7, so both ends have entered and neither has left.
    steps(engine_, 100);  // drives 20 m: both ends pass through the zone
    EXPECT_EQ(count("Parking:enter:Front"), 1);
    EXPECT_EQ(count("Parking:enter:Back"), 1);
    EXPECT_EQ(count("Parking:enter:Bus"), 1);
    EXPECT_EQ(count("Bus:enter:Parking"), 3) << "the root hears its box and both child triggers";
    EXPECT_EQ(count("Bus:enter:Front"), 0) << "a body's own colliders never meet";
    EXPECT_EQ(count("Parking:exit:Back"), 0) << "still inside at the end";
}

// The crate goes on touching the ground through the slide and then touches the wall too, so a hit
// reported per step, or again when a second contact joins, would push the counts above 1.
TEST_F(PhysicsWorldTest, ALastingContactBeginsOnceForEachSideWithNameAndTag) {
    ground()->tag = "Road";
    br::GameObject* crate = dynamicBox("Crate", {0, 2, 0}, {1, 1, 1}, 20);
    crate->tag = "obstacle";
    crate->addComponent<PhysEventLog>();
    br::GameObject* wall = staticBox("Wall", {3, 0.5f, 0}, {1, 3, 6});
    wall->addComponent<PhysEventLog>();
    steps(engine_, 60);  // falls and rests on the ground
    // The wall's near face is at x = 2.5, so the crate, 0.5 m from centre to side, has 2 m to
    // slide before it touches.
    crate->getComponent<br::Rigidbody>()->velocity = {6, 0, 0};
    steps(engine_, 100);  // pushed against the wall, stays touching the ground
    EXPECT_EQ(count("Crate:hit:Ground/Road"), 1);
    // No tag was set on the wall, so "Untagged" is the default the event must carry.
    EXPECT_EQ(count("Crate:hit:Wall/Untagged"), 1);
    EXPECT_EQ(count("Wall:hit:Crate/obstacle"), 1);
}

TEST_F(PhysicsWorldTest, RaycastsSkipTriggersUnlessAskedAndFindWhatWasJustPlaced) {
    staticBox("Zone", {0, 0, 5}, {4, 4, 2}, true);
    br::GameObject* wall = staticBox("Wall", {0, 0, 10}, {4, 4, 2});
    br::RaycastHit hit;
    // No frame has run since the boxes were made, so the query itself has to take new colliders
    // into account. The ray passes through Zone, whose near face is at z = 4, and ends on the
    // wall's near face at 10 - 1 = 9.
    ASSERT_TRUE(engine_.physics().raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(&hit.collider->gameObject(), wall);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    ASSERT_TRUE(engine_.physics().raycast({0, 0, 0}, {0, 0, 1}, 20, hit, true));
    EXPECT_EQ(hit.collider->gameObject().name, "Zone");
    // 8.5 m stops half a metre short of the wall, which shows that the length limits the ray. The
    // only thing within reach is the trigger, and that is skipped.
    EXPECT_FALSE(engine_.physics().raycast({0, 0, 0}, {0, 0, 1}, 8.5f, hit));
    EXPECT_FALSE(engine_.physics().raycast({0, 0, 0}, {0, 0, -1}, 50, hit));
    wall->setActive(false);
    steps(engine_, 2);
    // With the wall switched off only Zone is left on this line, so a hit here would mean a stale
    // wall or a trigger wrongly counted.
    EXPECT_FALSE(engine_.physics().raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
}

// A box query may say "nothing" only where no ray inside the box could hit anything: it skips what
// belongs to the asking object and triggers (unless asked), and sees what was placed this frame.
TEST_F(PhysicsWorldTest, BoxQueryFindsWhatRaysInsideItWouldHit) {
    staticBox("Zone", {0, 0, 5}, {4, 4, 2}, true);
    staticBox("Wall", {0, 0, 10}, {4, 4, 2});
    br::GameObject* bus = dynamicBox("Bus", {20, 0, 0}, {2, 2, 6}, 100);
    bus->getComponent<br::Rigidbody>()->useGravity = false;
    staticBox("Mirror", {1.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, false, bus);  // a solid part of the bus
    steps(engine_, 1);
    auto* own = bus->getComponent<br::Rigidbody>();
    struct Case {
        const char* what;
        glm::vec3 lo, hi;
        const br::Rigidbody* ignore;
        bool triggers, mayHit;
    };
    // Zone fills z 4 to 6 and Wall z 9 to 11, both 2 m to each side of the axis. The edge case
    // overlaps the wall by just 0.1 m at one corner, so a test of centres alone would miss it. The
    // last two rows use the same box and differ only in who is ignored.
    const Case cases[] = {
        {"open ground", {-2, -1, 20}, {2, 1, 30}, nullptr, false, false},
        {"the wall", {-1, -1, 8}, {1, 1, 12}, nullptr, false, true},
        {"the edge of the wall", {1.9f, 1.9f, 10.9f}, {3, 3, 12}, nullptr, false, true},
        {"only a trigger", {-1, -1, 4.5f}, {1, 1, 5.5f}, nullptr, false, false},
        {"a trigger, asked for", {-1, -1, 4.5f}, {1, 1, 5.5f}, nullptr, true, true},
        {"only the asking bus", {18, -1, -3}, {23, 1, 3}, own, false, false},
        {"the bus, asked by another", {18, -1, -3}, {23, 1, 3}, nullptr, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_.physics().mayHitInBox(c.lo, c.hi, c.ignore, c.triggers), c.mayHit) << c.what;

    // Where it says "nothing", rays across the box hit nothing either.
    br::RaycastHit hit;
    // The box starts at z = 14, behind the wall's far face at 11. The ray below runs 16 m from
    // there, to the box's far side at 30, so both calls cover the same stretch.
    EXPECT_FALSE(engine_.physics().mayHitInBox({-2, 0.5f, 14}, {2, 0.6f, 30}, nullptr));
    EXPECT_FALSE(engine_.physics().raycast({-2, 0.5f, 14}, {0, 0, 1}, 16, hit));

    // Placed since the last step: in the next frame found before any step, as a ray finds it.
    staticBox("Cone", {0, 0, 25}, {0.5f, 1, 0.5f});
    engine_.frame(0.001);  // too short for a fixed step
    // This is the "open ground" box from the table, which was empty until the cone stood at z =
    // 25; the answer must change without a step.
    EXPECT_TRUE(engine_.physics().mayHitInBox({-2, -1, 20}, {2, 1, 30}, nullptr));
    EXPECT_TRUE(engine_.physics().raycast({0, 0, 20}, {0, 0, 1}, 10, hit));
}

TEST_F(PhysicsWorldTest, KinematicBodiesFollowTheSceneAndPushDynamicOnes) {
    ground();
    br::GameObject* pusher = dynamicBox("Pusher", {-3, 1, 0}, {1, 2, 2}, 10);
    auto* prb = pusher->getComponent<br::Rigidbody>();
    // Kinematic means the scene moves the body and the simulation does not: gravity and the
    // crate's push back must leave its pose alone.
    prb->isKinematic = true;
    br::GameObject* crate = dynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
    steps(engine_, 10);
    for (int i = 0; i < 100; ++i) {
        // 100 moves of 0.03 m take the pusher from x = -3 to 0 and its front face to 0.5, so a
        // crate pushed ahead has its centre near 1.0. One step per move keeps each advance small
        // beside the 1 m crate, so it is pushed and not jumped over.
        pusher->transform().translate({0.03f, 0, 0}, br::Space::World);
        steps(engine_, 1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-3f) << "the game's moves are kept";
    EXPECT_GT(crate->transform().position().x, 0.8f) << "pushed ahead";
    // Back to dynamic: it falls onto the ground.
    prb->isKinematic = false;
    steps(engine_, 100);
    EXPECT_NEAR(pusher->transform().position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, GameWritesToPoseAndVelocityAreTakenOver) {
    br::GameObject* o = dynamicBox("Puck", {0, 5, 0}, {1, 1, 1});
    auto* rb = o->getComponent<br::Rigidbody>();
    rb->useGravity = false;
    // Lets the simulation take the body over first, so the writes below have to replace a pose and
    // velocity it already holds, not just set up a new body.
    steps(engine_, 3);
    o->transform().setPosition({10, 5, 0});
    rb->velocity = {0, 0, 2};
    steps(engine_, 50);
    EXPECT_NEAR(o->transform().position().x, 10.0f, 1e-3f);
    // 50 steps of 0.02 s at 2 m/s make 2 m. Had the old pose won, x would be back at 0.
    EXPECT_NEAR(o->transform().position().z, 2.0f, 0.03f);
}

TEST_F(PhysicsWorldTest, DestroyedAndChangedScenesLeaveNothingBehind) {
    br::GameObject* a = dynamicBox("A", {0, 5, 0}, {1, 1, 1});
    staticBox("Zone", {0, 5, 0}, {3, 3, 3}, true)->addComponent<PhysEventLog>();
    steps(engine_, 3);
    auto& world = dynamic_cast<br::BulletPhysics&>(engine_.physics());
    // The zone counts although it has no Rigidbody: a lone collider takes a place in the world as
    // well.
    EXPECT_EQ(world.bodyCount(), 2u);
    // A is destroyed while it is inside the trigger, so the world has to drop a live overlap along
    // with the body.
    engine_.destroy(a);
    steps(engine_, 3);
    EXPECT_EQ(world.bodyCount(), 1u);
    world.clear();
    EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(PhysicsWorldTest, AWronglyTypedMeshColliderRecipeIsOneLogLineNotAnAbort) {
    std::vector<std::string> log;
    engine_.traceSink = [&](const std::string& event, const nlohmann::json& fields) {
        // The event name is checked first because operator[] on a const json object requires the
        // key to exist, and other events need not have a "text" field.
        if (event == "log") log.push_back(fields["text"]);
    };
    nlohmann::json longRoad = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) longRoad.push_back({i, 0});
    // Each recipe is paired with words its log line must contain. They cover wrong types, a
    // negative size, a number that is not finite, and too many points: 1e39 fits a double but is
    // beyond the largest float, about 3.4e38.
    const std::pair<const char*, nlohmann::json> bad[] = {
        {"size", {{"shape", "box"}, {"size", {"a", "b", "c"}}}},
        {"size", {{"shape", "box"}, {"size", {1, -2, 3}}}},
        {"size", {{"shape", "box"}, {"size", {1, 1e39, 3}}}},
        {"size", {{"shape", "plane"}, {"size", {1, NAN}}}},
        {"road points", {{"shape", "road"}, {"points", nlohmann::json::array({{"0", "0"}, {"5", "0"}})}}},
        {"closed", {{"shape", "road"}, {"points", {{0, 0}, {5, 0}}}, {"closed", "yes"}}},
        {"shape", {{"shape", 5}}},
        {"radius", {{"shape", "sphere"}, {"radius", "big"}}},
        {"at most 4096 points", {{"shape", "road"}, {"points", longRoad}}},
    };
    for (const auto& [says, recipe] : bad) {
        // Names the failing recipe in the test output, cut to 80 characters because the long road
        // would otherwise print 100000 points.
        SCOPED_TRACE(recipe.dump().substr(0, 80));
        log.clear();
        br::GameObject* o = engine_.createObject("Wall");
        o->addComponent<br::MeshRenderer>()->mesh = recipe;
        o->addComponent<br::MeshCollider>();
        // Two frames but exactly one log line expected: a recipe that failed must not be tried and
        // reported again on every step. The ASSERT below also guards the reads of log[0].
        steps(engine_, 2);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("no mesh collider for /Wall"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(says), std::string::npos) << log[0];
        engine_.destroy(o);
        steps(engine_, 1);
    }
    // A good recipe still collides: a box dropped on a road rests on it.
    log.clear();
    br::GameObject* road = engine_.createObject("Road");
    road->addComponent<br::MeshRenderer>()->mesh = {
        {"shape", "road"}, {"points", {{-20, 0}, {20, 0}}}, {"width", 10}};
    road->addComponent<br::MeshCollider>();
    br::GameObject* box = dynamicBox("Crate", {0, 2, 0}, {1, 1, 1}, 50);
    steps(engine_, 150);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(log.empty()) << (log.empty() ? "" : log[0]);
}

// Crates at rest fall asleep; whatever the game or another body does to one wakes it, and a
// sleeping crate in a trigger is still reported staying there.
TEST_F(PhysicsWorldTest, RestingBodiesSleepAndWakeWhenAnythingMovesThem) {
    // act does one thing to the settled crate, and moved judges where it ends up 100 steps later.
    // A crate that wrongly slept on would keep its old place and fail every case but the first and
    // the lifted one, where the crate ends where it began only by falling back.
    struct Case {
        const char* what;
        std::function<void(br::GameObject& crate, br::GameObject& floor)> act;
        std::function<bool(const glm::vec3& at)> moved;  // where the crate is after it
    };
    const Case cases[] = {
        {"left alone", [](br::GameObject&, br::GameObject&) {},
         [](const glm::vec3& at) { return std::abs(at.y - 0.5f) < 0.05f; }},
        {"given a velocity",
         [](br::GameObject& c, br::GameObject&) {
             c.getComponent<br::Rigidbody>()->velocity = {3, 0, 0};
         },
         [](const glm::vec3& at) { return at.x > 0.5f; }},
        {"lifted by the game",
         [](br::GameObject& c, br::GameObject&) {
             c.transform().translate({0, 2, 0}, br::Space::World);
         },
         [](const glm::vec3& at) { return std::abs(at.y - 0.5f) < 0.05f; }},  // it falls back
        {"its floor lowered",
         [](br::GameObject&, br::GameObject& f) {
             // Lowered by 3 m, the floor has its top at y = -3, so the crate must come to rest at
             // -2.5. A sleeper that was not woken would hang in the air at 0.5.
             f.transform().translate({0, -3, 0}, br::Space::World);
         },
         [](const glm::vec3& at) { return std::abs(at.y + 2.5f) < 0.05f; }},
        {"its floor switched off", [](br::GameObject&, br::GameObject& f) { f.setActive(false); },
         [](const glm::vec3& at) { return at.y < -2.0f; }},
        {"hit by another body",
         [](br::GameObject& c, br::GameObject&) {
             // The ball starts 3 m to the left, which leaves 2.25 m between the surfaces; at 8 m/s
             // it arrives after about 14 steps, well within the 100 that follow.
             br::GameObject* ball =
                 dynamicBox("Ball", c.transform().position() + glm::vec3(-3, 0, 0), {0.5f, 0.5f, 0.5f}, 5);
             ball->getComponent<br::Rigidbody>()->useGravity = false;
             ball->getComponent<br::Rigidbody>()->velocity = {8, 0, 0};
         },
         [](const glm::vec3& at) { return at.x > 0.3f; }},
    };
    auto& world = dynamic_cast<br::BulletPhysics&>(engine_.physics());
    for (const Case& c : cases) {
        br::GameObject* floor = staticBox("Floor", {0, -0.5f, 0}, {4, 1, 4});
        br::GameObject* crate = dynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
        br::GameObject* zone = staticBox("Zone", {0, 0.5f, 0}, {3, 3, 3}, true);
        zone->addComponent<PhysEventLog>();
        steps(engine_, 200);  // settled, and long enough at rest to sleep
        // Only the crate counts as resting; the floor and the zone do not. ASSERT, because a crate
        // still awake would make the waking checks prove nothing.
        ASSERT_EQ(world.restingCount(), 1u) << c.what;
        // Drops the stays from settling, so the next count covers exactly the ten steps that
        // follow, one stay for each.
        gEvents.clear();
        steps(engine_, 10);
        EXPECT_EQ(count("Zone:stay:Crate"), 10) << c.what << ": still in the trigger while asleep";
        c.act(*crate, *floor);
        steps(engine_, 100);
        const glm::vec3 at = crate->transform().position();
        EXPECT_TRUE(c.moved(at)) << c.what << ": at " << at.x << ", " << at.y << ", " << at.z;
        // All cases share the fixture's engine, so everything is taken out before the next case
        // builds its own floor, crate and zone in the same place. The ball exists only after the
        // last case, hence the lookup.
        for (br::GameObject* o : {floor, crate, zone}) engine_.destroy(o);
        if (br::GameObject* ball = engine_.find("Ball")) engine_.destroy(ball);
        steps(engine_, 1);
    }
}

// A static collider the game moves is where the next ray looks, with or without a step between.
TEST_F(PhysicsWorldTest, AStaticColliderMovedByTheGameIsSeenByTheNextRay) {
    br::GameObject* wall = staticBox("Wall", {0, 0, 10}, {4, 4, 2});
    br::RaycastHit hit;
    steps(engine_, 5);
    ASSERT_TRUE(engine_.physics().raycast({0, 0, 0}, {0, 0, 1}, 40, hit));
    // The wall is 2 m thick, so the hit lies 1 m before its centre: 9 for a centre at 10, then 19
    // and 29 as it moves.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    wall->transform().setPosition({0, 0, 20});
    steps(engine_, 1);
    ASSERT_TRUE(engine_.physics().raycast({0, 0, 0}, {0, 0, 1}, 40, hit));
    EXPECT_NEAR(hit.distance, 19.0f, 1e-3f);
    // Moved again, then asked in a frame too short for a step.
    wall->transform().setPosition({0, 0, 30});
    engine_.frame(0.001);
    ASSERT_TRUE(engine_.physics().raycast({0, 0, 0}, {0, 0, 1}, 40, hit));
    EXPECT_NEAR(hit.distance, 29.0f, 1e-3f);
    // A parent moved carries its static child along.
    br::GameObject* post = engine_.createObject("Post");
    // Placed at x = 5, clear of the wall, which reaches only to x = 2. The sign's near face is at
    // z = -0.5, so a ray from z = -10 travels 9.5 m.
    staticBox("Sign", {5, 0, 0}, {1, 4, 1}, false, post);
    steps(engine_, 1);
    ASSERT_TRUE(engine_.physics().raycast({5, 0, -10}, {0, 0, 1}, 40, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // Only the parent is written to, and it has no collider of its own. The sign's pose still
    // shifts by 6 m, so the distance must grow from 9.5 to 15.5.
    post->transform().setPosition({0, 0, 6});
    steps(engine_, 1);
    ASSERT_TRUE(engine_.physics().raycast({5, 0, -10}, {0, 0, 1}, 40, hit));
    EXPECT_NEAR(hit.distance, 15.5f, 1e-3f);
}
