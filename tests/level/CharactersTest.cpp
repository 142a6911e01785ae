// The town's people: passenger state priorities, background poses, the pedestrian's walk, the
// clothing choice and the rig that poses the limbs.
#include <gtest/gtest.h>

#include <set>

#include "LevelTestSupport.h"
#include "level/CharacterAnimSelector.h"
#include "level/CharacterAnimator.h"
#include "level/changeDress1.h"
#include "level/changeDress4.h"
#include "level/walkingChar.h"
#include "platform/render/CharacterRig.h"

namespace {

using leveltest::LevelTest;
using nlohmann::json;

TEST_F(LevelTest, PassengerStatePriorityAndConsumedRequests) {
    start();
    br::GameObject* p = spawn(
        json::parse(R"({"name": "P", "components": [{"type": "Animator"}, {"type": "CharacterAnimator"}]})"));
    run(1);
    auto* state = p->getComponent<CharacterAnimator>();
    auto* anim = p->getComponent<br::Animator>();
    // Each row sets competing flags and names the one that must win: the first has walk and sit,
    // and only Walk may end up true. An empty winner equals no parameter name, so that row expects
    // all five to be false.
    const struct {
        bool walk, run, sit, drive, idle;
        const char* winner;  // "" for none
    } cases[] = {{true, false, true, false, false, "Walk"},  {false, true, true, true, true, "Run"},
                 {false, false, true, true, false, "Sit"},   {false, false, false, true, true, "Drive"},
                 {false, false, false, false, true, "Idle"}, {false, false, false, false, false, ""}};
    // The rows share one passenger, so each also checks that the previous winner is cleared. The
    // last row follows Idle and shows that a request without flags switches it off.
    for (auto c : cases) {
        state->walk = c.walk, state->run = c.run, state->sit = c.sit, state->drive = c.drive,
        state->idle = c.idle;
        state->changeState = true;
        run(1);
        for (const char* param : {"Idle", "Walk", "Run", "Sit", "Drive"})
            EXPECT_EQ(anim->getBool(param), std::string(param) == c.winner) << c.winner << " " << param;
        EXPECT_FALSE(state->walk || state->run || state->sit || state->drive || state->idle ||
                     state->changeState);
    }
    // Flags without a request change nothing.
    state->sit = true;
    // The last row left Sit false, so it could only become true here if the flag were applied
    // without changeState.
    run(1);
    EXPECT_FALSE(anim->getBool("Sit"));
}

// Unlike the passenger's flags, these have no single winner: Dancing and JustSit both become true.
// Only the request is consumed, while the flags themselves stay set.
TEST_F(LevelTest, BackgroundPoseAppliesItsFlagsOnceAndKeepsThem) {
    start();
    br::GameObject* p = spawn(json::parse(R"({"name": "P", "components": [{"type": "Animator"},
        {"type": "CharacterAnimSelector", "dancing": true, "JustSit": true, "_changeState": true}]})"));
    run(2);
    auto* anim = p->getComponent<br::Animator>();
    auto* sel = p->getComponent<CharacterAnimSelector>();
    EXPECT_TRUE(anim->getBool("Dancing"));
    EXPECT_TRUE(anim->getBool("JustSit"));
    EXPECT_FALSE(anim->getBool("Walk"));
    // The count covers the animator's whole parameter set, so adding or dropping a parameter
    // changes it.
    EXPECT_EQ(anim->parameters().size(), 22u);
    EXPECT_FALSE(sel->_changeState);
    EXPECT_TRUE(sel->dancing);
    sel->dancing = false;  // no request: the animator keeps its pose
    run(1);
    EXPECT_TRUE(anim->getBool("Dancing"));
}

// The route is 8 units long and takes 4 s, so the speed is 2 units a second. From t0 the
// pedestrian walks until 4 s, stands until 6 s, walks back until 10 s and stands until 12 s, when
// the cycle starts again.
TEST_F(LevelTest, PedestrianWalksFourSecondsAndStandsTwoAtEachEnd) {
    startWith(json::parse(R"({"objects": [{"name": "A"}, {"name": "B", "position": [0, 0, 8]},
        {"name": "W", "position": [0, 0.2, 0], "components": [
        {"type": "walkingChar", "place1": "/A", "place2": "/B", "timeFront": 4, "timeBack": 6}]}]})"));
    br::GameObject* w = find("W");
    run(1);  // first frame: the walk to place2 starts
    const double t0 = engine->time();
    // Runs up to a time counted from t0, not for a further t seconds, so frame rounding does not
    // add up between checks. The times must therefore be asked for in rising order.
    auto zAt = [&](double t) {
        runSeconds(t0 + t - engine->time());
        return w->transform().position().z;
    };
    EXPECT_NEAR(zAt(2.0), 4.0f, 0.2f);
    EXPECT_NEAR(zAt(4.0), 8.0f, 0.05f);
    EXPECT_NEAR(zAt(5.9), 8.0f, 0.05f);  // standing
    EXPECT_NEAR(w->transform().localEulerAngles().y, 0.0f, 0.01f);
    EXPECT_NEAR(zAt(8.0), 4.0f, 0.2f);  // turned at 6 s, walking back
    EXPECT_NEAR(w->transform().localEulerAngles().y, 180.0f, 0.01f);
    EXPECT_NEAR(zAt(10.0), 0.0f, 0.05f);
    EXPECT_NEAR(zAt(11.9), 0.0f, 0.05f);
    EXPECT_NEAR(zAt(14.0), 4.0f, 0.2f);
    EXPECT_NEAR(w->transform().position().y, 0.2f, 1e-4);  // the height stays
}

// The red channel of each material holds its own number, so the colour on the renderer tells which
// one was applied. For example, #030000 gives 3/255, which times 255 is 3 and must equal chosen.
TEST_F(LevelTest, ClothingIsChosenFromTheComponentsOwnMaterials) {
    std::set<int> one, four;
    for (int seed = 0; seed < 60; ++seed) {
        // The old engine is destroyed first; with the assignment below alone, the new one would be
        // constructed while the old one still existed.
        engine.reset();
        br::EngineConfig cfg;
        cfg.assetsDir = assets.dir();
        // Fixed seeds 1 to 60 make the choices repeatable, with a new engine for each seed.
        cfg.seed = static_cast<uint64_t>(seed + 1);
        cfg.logToStderr = false;
        engine = std::make_unique<br::Engine>(cfg);
        ASSERT_TRUE(engine->loadSceneNow("Test"));
        br::GameObject* p = spawn(json::parse(R"({"name": "P", "components": [
            {"type": "MeshRenderer", "material": {"color": "#000000"}},
            {"type": "changeDress1", "newMater1": {"color": "#010000"}, "newMater2": {"color": "#020000"},
             "newMater3": {"color": "#030000"}, "newMater4": {"color": "#040000"}}]})"));
        br::GameObject* q = spawn(json::parse(R"({"name": "Q", "components": [
            {"type": "MeshRenderer", "material": {"color": "#000000"}},
            {"type": "changeDress4", "newMater1": {"color": "#010000"}, "newMater2": {"color": "#020000"},
             "newMater3": {"color": "#030000"}, "newMater4": {"color": "#040000"}, "newMater5": {"color": "#050000"}}]})"));
        run(1);
        const int a = p->getComponent<changeDress1>()->chosen;
        const int b = q->getComponent<changeDress4>()->chosen;
        EXPECT_NEAR(p->getComponent<br::MeshRenderer>()->material.color.r * 255.0f, static_cast<float>(a),
                    0.01f);
        EXPECT_NEAR(q->getComponent<br::MeshRenderer>()->material.color.r * 255.0f, static_cast<float>(b),
                    0.01f);
        one.insert(a);
        four.insert(b);
    }
    // Every material must turn up at least once over the 60 seeds, and nothing else may. The black
    // starting material would read as 0, so a choice that was never made fails here too.
    EXPECT_EQ(one, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(four, (std::set<int>{1, 2, 3, 4, 5}));
}

// Checks the pose calculation alone, without an engine or scene: a state name and a time go in,
// and angles in degrees come out.
TEST(CharacterRigPoses, WalkingSwingsLegsAgainstEachOtherAndSittingBendsThem) {
    const auto walk = br::CharacterRig::poseFor("Walk", 0.15f);
    EXPECT_GT(std::abs(walk.legL), 10.0f);
    EXPECT_FLOAT_EQ(walk.legL, -walk.legR);
    EXPECT_LT(walk.armL * walk.legL, 0.0f);  // arms swing against the legs
    const auto sit = br::CharacterRig::poseFor("Sit", 3.0f);
    EXPECT_FLOAT_EQ(sit.legL, -90.0f);
    EXPECT_FLOAT_EQ(sit.legR, -90.0f);
    const auto idle = br::CharacterRig::poseFor("", 1.0f);
    EXPECT_FLOAT_EQ(idle.legL, 0.0f);
    EXPECT_FLOAT_EQ(br::CharacterRig::poseFor("Dead", 0).bodyPitch, -90.0f);
}

// Follows the whole path from an animator parameter to the limbs: the rig reads the Sit state and
// turns the child objects it finds by name.
TEST_F(LevelTest, RigTurnsTheLimbObjectsOfTheAnimatorsState) {
    start();
    br::GameObject* p =
        spawn(json::parse(R"({"name": "P", "components": [{"type": "Animator"}, {"type": "CharacterRig"}],
        "children": [{"name": "LegL", "position": [-0.1, 0.9, 0]}, {"name": "LegR"}, {"name": "ArmL"}, {"name": "ArmR"},
                     {"name": "Head", "position": [0, 1.6, 0]}]})"));
    p->getComponent<br::Animator>()->setBool("Sit", true);
    run(3);
    // The sitting pose turns the leg by -90 degrees, which reads back as 270 because the angle is
    // wrapped to 0..360.
    EXPECT_NEAR(p->findChild("LegL")->transform().localEulerAngles().x, 270.0f, 0.1f);
    EXPECT_NEAR(p->findChild("LegL")->transform().localPosition().y, 0.9f, 1e-5);  // pivots stay put
}

}  // namespace

namespace {

// With P at x = 2, the path runs in world space from (2, 0, 0) through (2, 0, 2.8) to (3.4, 0,
// 2.8). That is 4.2 units, or 3 s at speed 1.4, so 3.2 s is just enough. Path is a child of the
// walker, yet the expected end is where C stood at the start, not a point carried along with P.
TEST_F(LevelTest, SentOffPassengersWalkTheirPathWithOrWithoutAFollower) {
    for (bool follower : {false, true}) {
        json p = json::parse(R"({"name": "P", "position": [2, 0, 0], "components": [{"type": "Animator"},
            {"type": "CharacterAnimator"}],
            "children": [{"name": "Path", "children": [{"name": "A", "position": [0, 0, 0]},
              {"name": "B", "position": [0, 0, 2.8]}, {"name": "C", "position": [1.4, 0, 2.8]}]}]})");
        // Only the second pass gives P its own follower; the first must reach the same end point
        // in the same time without one in the scene data.
        if (follower)
            p["components"].push_back({{"type", "PathFollower"}, {"path", "/P/Path"}, {"speed", 1.4}});
        json crowdObj = json::parse(
            R"({"name": "Crowd", "components": [{"type": "LevelCharController", "CharacterAnimU1": ["/P"]}]})");
        startWith({{"objects", {p, crowdObj}}});
        run(1);
        auto* crowd = find("Crowd")->getComponent<LevelCharController>();
        LevelCharController::sendWalking(crowd->boarding(1), 3,
                                         false);  // asks for more people than there are
        run(1);
        EXPECT_TRUE(find("P")->getComponent<br::Animator>()->getBool("Walk"));
        runSeconds(3.2);
        const glm::vec3 at = find("P")->transform().position();
        EXPECT_NEAR(at.x, 3.4f, 0.05f) << follower;
        EXPECT_NEAR(at.z, 2.8f, 0.05f) << follower;
    }
}

}  // namespace
