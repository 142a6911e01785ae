// Small props: the blinking arrow, the hidden marker, the sideways slider and the swipe turner.
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "level/SwipeRotate.h"
#include "level/arrowBlink.h"

namespace {

using leveltest::LevelTest;
using nlohmann::json;

// Drives four small props one at a time and compares each with exact expected values. Every test
// calls start() before it spawns its object from JSON, and the arrow's test textures are written
// before start(). The arrow follows engine time, the marker needs one short run, the slider reads
// the static JControlledCar::moveCamPos, and the swipe turner reads the engine's touch list.
TEST_F(LevelTest, ArrowShowsItsOwnPictureThenWhiteAndRedEveryHalfSecond) {
    assets.write("resources/textures_test.json",
                 R"({"WhiteArrow": {"size": [8, 8]}, "RedArrow": {"size": [8, 8]},
        "Own": {"size": [8, 8]}})");
    start();
    br::GameObject* a = spawn(json::parse(R"({"name": "Arrow", "components": [
        {"type": "MeshRenderer", "material": {"color": "#FFFFFF", "texture": "Own"}}, {"type": "arrowBlink", "blinkTime": 0.5}]})"));
    // The texture is read afresh at each call, and a null one becomes "none", so a lost picture
    // shows up as a failed comparison.
    auto picture = [&] {
        auto& t = a->getComponent<br::MeshRenderer>()->material.mainTexture;
        return t ? t->name : std::string("none");
    };
    run(1);
    // The blink times below count from here, after the first run that follows the spawn.
    const double t0 = engine->time();
    // Samples lie 0.05 s on either side of the changes: own picture until 0.5 s, white until 1.0,
    // red until 1.5, then white again. The own picture does not return.
    const struct {
        double at;
        const char* shown;
    } steps[] = {{0.45, "Own"},      {0.55, "WhiteArrow"}, {0.95, "WhiteArrow"},
                 {1.05, "RedArrow"}, {1.55, "WhiteArrow"}, {2.05, "RedArrow"}};
    for (auto s : steps) {
        // Running only what is left on the engine clock keeps small overshoots from adding up from
        // one sample to the next.
        runSeconds(t0 + s.at - engine->time());
        EXPECT_EQ(picture(), s.shown) << s.at;
    }
}

TEST_F(LevelTest, MarkerRendererIsSwitchedOffAndTheObjectStays) {
    start();
    br::GameObject* m = spawn(json::parse(R"({"name": "WP", "position": [3, 0, 4], "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "box"}}, {"type": "WayPointRendereroff"}]})"));
    run(1);
    // The renderer component is disabled, not its object, so the position remains usable.
    EXPECT_FALSE(m->getComponent<br::MeshRenderer>()->enabled);
    EXPECT_TRUE(m->activeInHierarchy());
    EXPECT_EQ(m->transform().position(), glm::vec3(3, 0, 4));
}

TEST_F(LevelTest, SliderFollowsTheSidewaysOffset) {
    start();
    br::GameObject* s =
        spawn(json::parse(R"({"name": "S", "position": [9, 2, 3], "components": [{"type": "moveMeNow"}]})"));
    // The local x is three times the offset: 0.5 gives 1.5, and 130 / 150 gives 2.6. It replaces
    // the old x instead of adding to it, so an offset of 0 gives 0 and not the starting 9.
    for (auto [offset, x] :
         {std::pair{0.5f, 1.5f}, {130.0f / 150, 2.6f}, {-130.0f / 150, -2.6f}, {0.0f, 0.0f}}) {
        JControlledCar::moveCamPos = offset;
        run(1);
        EXPECT_NEAR(s->transform().localPosition().x, x, 1e-4);
        EXPECT_FLOAT_EQ(s->transform().localPosition().y, 2.0f);
    }
}

TEST_F(LevelTest, SwipeTurnsByTheRunningSum) {
    start();
    br::GameObject* o = spawn(json::parse(R"({"name": "O", "components": [{"type": "SwipeRotate"}]})"));
    auto* swipe = o->getComponent<SwipeRotate>();
    // update() is called directly, without an engine frame, so each call handles exactly one touch
    // list.
    auto frame = [&](std::vector<br::Touch> touches) {
        engine->input().touches = std::move(touches);
        swipe->update();
    };
    const br::Touch moved10{0, br::TouchPhase::Moved, {100, 100}, {0, 10}};
    const glm::quat before = o->transform().rotation();
    // Each move adds 10 to the sum and then turns the object by the whole sum: 10, 20 and 30
    // degrees, 60 in all, while angle itself ends at 30.
    for (float expectedTurn : {10.0f, 20.0f, 30.0f}) {
        const glm::quat q0 = o->transform().rotation();
        frame({moved10});
        // This is the rotation from the old pose to the new one; only its size is compared, not
        // its axis.
        const float turned = glm::degrees(glm::angle(glm::inverse(q0) * o->transform().rotation()));
        EXPECT_NEAR(turned, expectedTurn, 1e-2);
    }
    EXPECT_FLOAT_EQ(swipe->angle, 30.0f);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * o->transform().rotation())), 60.0f, 1e-2);
    const glm::quat after = o->transform().rotation();
    // None of these frames may turn the object, although the sum is still 30: a resting finger, a
    // move that is not first in the list, and no touch at all.
    frame({br::Touch{0, br::TouchPhase::Stationary, {100, 100}, {0, 0}}});
    frame({br::Touch{0, br::TouchPhase::Began, {100, 100}, {0, 0}}, moved10});  // second finger moves
    frame({});
    EXPECT_FLOAT_EQ(swipe->angle, 30.0f);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(after) * o->transform().rotation())), 0.0f, 1e-2);
}

}  // namespace
