// The ghost of the best run: where it is at each moment of the level clock, what it is made of,
// when there is one at all, and the gap to it that the HUD shows at a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "controls/newsmoothfollow.h"
#include "level/GhostBus.h"
#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"
#include "platform/runner/Automation.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Ui.h"
#include "replay/RunRecord.h"
#include "support/TestAssets.h"

namespace {

// The angle is in degrees about +y and is turned to radians for glm. Yaw 0 faces +z and yaw 90
// faces +x, the convention yawOf reads back.
runs::RunPose pose(float t, glm::vec3 p, float yawDegrees) {
    return {t, p, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0))};
}

// Turns +z by the rotation and measures where it lands on the ground plane, which undoes pose()
// for upright rotations. The result lies within -180 to 180, so comparing yaws by plain difference
// holds here: the hand-made run turns no further than 4 * 20 = 80 degrees.
float yawOf(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

// A hand-made best run: straight along +x at 3 m/s for 20 s from (10, 0.5, 20), turning at 4 degrees a
// second, sampled every 0.1 s, with its stops at 6 s and 12 s.
constexpr glm::vec3 kFrom{10.0f, 0.5f, 20.0f};
constexpr float kSpeed = 3.0f, kTurn = 4.0f, kRunSeconds = 20.0f;
// The clamp makes this valid for any clock time: from 20 s on it answers the finish, (70, 0.5,
// 20), which is where a parked ghost is expected.
glm::vec3 wherePlanned(float t) {
    return kFrom + glm::vec3(kSpeed * std::clamp(t, 0.0f, kRunSeconds), 0, 0);
}
runs::RunRecord handMadeRun(int level = 2, const std::string& bus = "truck5") {
    runs::RunRecord r;
    r.level = level;
    r.bus = bus;
    r.build = runs::buildFingerprint();
    r.finishSeconds = kRunSeconds;
    r.stopSeconds = {6.0f, 12.0f};
    // The end is inclusive, giving 201 poses from 0 to 20 s, so the last one lies on the finish
    // time. Each time is computed from the index rather than summed, which keeps rounding errors
    // from piling up.
    for (int i = 0; i <= static_cast<int>(kRunSeconds * 10); ++i) {
        const float t = static_cast<float>(i) * 0.1f;
        r.poses.push_back(pose(t, wherePlanned(t), kTurn * t));
    }
    return r;
}

bool haveLevel() {
    return std::filesystem::exists(std::string(BUSRIDE_ASSETS_DIR) + "/scenes/MainLevel.json");
}

// An engine on the game's assets whose store holds what `prepare` puts there, with level 2 (no help
// page: the clock runs at once) started in it.
std::unique_ptr<br::Engine> levelWith(const std::function<void(br::PrefsStore&)>& prepare, int w = 1280,
                                      int h = 800) {
    br::Registry::instance().resetShared();
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    cfg.screenWidth = w;
    cfg.screenHeight = h;
    auto e = std::make_unique<br::Engine>(cfg);
    e->prefs().setInt("CurrentLevel", 2);
    // Must run before the scene loads, so that the stored run and the settings are already there
    // when the level starts. An empty function is allowed and leaves the store with just the level
    // number.
    if (prepare) prepare(e->prefs());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns the engine.
    EXPECT_TRUE(e->loadSceneNow("MainLevel"));
    brtest::frames(*e, 2);
    return e;
}

// Null when the scene has no ghost. The tests without a ghost rely on that, so the others check
// the pointer before using it.
GhostBus* ghostOf(br::Engine& e) {
    return e.findComponent<GhostBus>(true);
}

// The start time belongs to no particular engine, so the result is meaningful just for the engine
// whose level was started last.
float levelClock(br::Engine& e) {
    return static_cast<float>(e.time()) - newsmoothfollow::startTime;
}

}  // namespace

TEST(GhostBusTest, PoseBetweenStoredPosesIsLinearAndSlerped) {
    // The spans are uneven on purpose: 0.1, 0.2 and 0.7 s. The fraction has to come from the two
    // neighbouring stamps: at 1.15 s it is 0.05 / 0.2 = 0.25, so z is 2 + 0.25 * 2 = 2.5, and at
    // 1.65 s it is 0.35 / 0.7 = 0.5, so the yaw is halfway from 20 to -40, that is -10.
    const std::vector<runs::RunPose> poses = {pose(1.0f, {0, 0, 0}, 0), pose(1.1f, {1, 0, 2}, 20),
                                              pose(1.3f, {1, 0, 4}, 20), pose(2.0f, {5, 1, 4}, -40)};
    struct Case {
        float t;
        glm::vec3 position;
        float yaw;
    };
    const Case cases[] = {
        {-5.0f, {0, 0, 0}, 0},                                  // before the run: at its start
        {1.0f, {0, 0, 0}, 0},                                   // on a stored pose
        {1.05f, {0.5f, 0, 1}, 10},                              // halfway
        {1.1f, {1, 0, 2}, 20},      {1.15f, {1, 0, 2.5f}, 20},  // a quarter of an uneven span
        {1.65f, {3, 0.5f, 4}, -10}, {2.0f, {5, 1, 4}, -40},     // its end
        {99.0f, {5, 1, 4}, -40},                                // parked where it finished
    };
    for (const Case& c : cases) {
        const GhostBus::Pose p = GhostBus::poseAt(poses, c.t);
        EXPECT_NEAR(glm::distance(p.position, c.position), 0.0f, 1e-4f) << "t " << c.t;
        EXPECT_NEAR(yawOf(p.rotation), c.yaw, 0.01f) << "t " << c.t;
        // A plain blend of two quaternions is shorter than 1 between them, about 0.966 halfway
        // through the 60 degree turn of the last span, and would distort whatever is drawn with
        // it.
        EXPECT_NEAR(glm::length(p.rotation), 1.0f, 1e-5f) << "t " << c.t;
    }
    EXPECT_NEAR(glm::length(GhostBus::poseAt({}, 3.0f).position), 0.0f, 0.0f) << "no poses: the origin";
    // A single pose has no neighbour to blend with, so it is the answer at any time, here 5 s
    // after its stamp.
    EXPECT_NEAR(glm::distance(GhostBus::poseAt({pose(4, {1, 2, 3}, 0)}, 9).position, {1, 2, 3}), 0.0f, 0.0f);
}

TEST(GhostBusTest, GapReadsInTenthsWithItsSignAndColour) {
    const glm::vec4 ahead{0.298f, 0.686f, 0.314f, 1.0f};   // money green
    const glm::vec4 behind{0.949f, 0.702f, 0.239f, 1.0f};  // amber
    const glm::vec4 level{0.949f, 0.949f, 0.949f, 1.0f};
    struct Case {
        float seconds;
        const char* text;
        glm::vec4 colour;
    };
    // Sign and colour follow the rounded value, not the raw one: 0.04 and -0.04 both read 0.0 with
    // no sign and the neutral colour, while 0.05 already counts as +0.1. Halves round away from
    // zero, so 75.25 gives 75.3. A gap that is not a number gives an empty text.
    const Case cases[] = {
        {-1.4f, "-1.4 s", ahead},    {2.3f, "+2.3 s", behind},     {0.04f, "0.0 s", level},
        {-0.04f, "0.0 s", level},    {0.05f, "+0.1 s", behind},    {-0.96f, "-1.0 s", ahead},
        {75.25f, "+75.3 s", behind}, {-130.0f, "-130.0 s", ahead}, {NAN, "", level},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GhostBus::gapLabel(c.seconds), c.text) << c.seconds;
        const glm::vec4 got = GhostBus::gapColour(c.seconds);
        EXPECT_NEAR(glm::distance(got, c.colour), 0.0f, 0.01f) << c.seconds;
    }
}

TEST(GhostBusTest, GhostFollowsTheStoredRunOnTheLevelClockAndParksAtItsEnd) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    // A failed ASSERT inside the lambda leaves just the lambda. The check on the ghost pointer
    // below is what then ends the test.
    auto e = levelWith([](br::PrefsStore& s) { ASSERT_TRUE(runs::offerRun(s, handMadeRun())); });
    GhostBus* ghost = ghostOf(*e);
    ASSERT_NE(ghost, nullptr) << "a stored best run of this level and bus brings its ghost";
    ASSERT_TRUE(JControlledCar::started);
    br::Transform& g = ghost->transform();
    float farthest = 0;
    // 24 s of frames for a 20 s run, so the last 4 s check that the ghost stays parked with its
    // final heading of 80 degrees.
    for (int frame = 0; frame < 60 * 24; ++frame) {
        e->frame(1.0 / 60.0);
        // The ghost shows the pose stamped with the next frame's time: poses are taken as a frame begins.
        const float t = levelClock(*e) + e->deltaTime();
        ASSERT_LT(glm::distance(g.position(), wherePlanned(t)), 0.01f) << "at " << t << " s of the level";
        ASSERT_NEAR(yawOf(g.rotation()), kTurn * std::clamp(t, 0.0f, kRunSeconds), 0.05f) << t;
        farthest = std::max(farthest, glm::distance(g.position(), kFrom));
    }
    // The farthest distance must be 3 * 20 = 60 m, which also proves that the loop really got as
    // far as the end of the run.
    EXPECT_NEAR(farthest, kSpeed * kRunSeconds, 0.01f) << "it drove the whole run and stopped at its end";
}

TEST(GhostBusTest, GhostIsTheBusLookOnlyAndNothingElseSeesIt) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    auto e = levelWith([](br::PrefsStore& s) { ASSERT_TRUE(runs::offerRun(s, handMadeRun())); });
    GhostBus* ghost = ghostOf(*e);
    ASSERT_NE(ghost, nullptr);
    br::GameObject* bus = e->findWithTag("Player");
    ASSERT_NE(bus, nullptr);
    std::vector<br::MeshRenderer*> busMeshes, ghostMeshes;
    bus->getComponentsInChildren<br::MeshRenderer>(busMeshes, true);
    ghost->gameObject().getComponentsInChildren<br::MeshRenderer>(ghostMeshes, true);
    ASSERT_FALSE(ghostMeshes.empty());
    // Every mesh of the bus's own look is there (its passengers are not the bus), see-through and
    // casting no shadow.
    size_t passengers = 0;
    // Walks from each mesh up through its parents, so a mesh at any depth under the passengers'
    // node is counted. The count is taken off the bus's total below, because the ghost must have
    // one mesh for each remaining one.
    for (br::MeshRenderer* m : busMeshes)
        for (br::GameObject* o = &m->gameObject(); o; o = o->parent())
            if (o->name == "CharactersInBus") ++passengers;
    EXPECT_EQ(ghostMeshes.size(), busMeshes.size() - passengers);
    for (br::MeshRenderer* m : ghostMeshes) {
        EXPECT_FLOAT_EQ(m->material.color.a, GhostBus::kOpacity) << m->gameObject().name;
        EXPECT_FALSE(m->castShadows) << m->gameObject().name;
        // Every part wears the ghost's own blue, so a white bus's ghost shows on a pale road.
        const glm::vec3 c(m->material.color);
        // 0.93 grey stands for a near-white paint. The part's colour has to be well away from it,
        // and the next check asks that the shift is towards blue.
        EXPECT_GT(glm::distance(c, glm::vec3(0.93f)), 0.3f) << m->gameObject().name;
        EXPECT_GT(c.b, c.r + 0.15f) << m->gameObject().name;
    }
    // Nothing that collides, rolls, sounds or runs code (so no ray, trigger or lookup of the camera,
    // the traffic or the built-in driver meets it); no tag the game looks for; no name of the bus's parts.
    std::function<void(const br::GameObject&)> visit = [&](const br::GameObject& o) {
        EXPECT_EQ(o.tag, "Untagged") << o.name;
        // rfind with position 0 tests for a prefix: each object in the ghost's tree has a name
        // that begins with "Ghost", so a search for a bus part by its name does not land on the
        // copy.
        EXPECT_EQ(o.name.rfind("Ghost", 0), 0u) << o.name;
        for (const auto& c : o.components()) {
            // Mesh renderers are allowed anywhere in the tree, the GhostBus component on the root
            // alone. Adding any other component to the ghost fails here with its class name.
            const bool allowed = dynamic_cast<br::MeshRenderer*>(c.get()) ||
                                 (&o == &ghost->gameObject() && dynamic_cast<GhostBus*>(c.get()));
            EXPECT_TRUE(allowed) << o.name << " carries a " << c->className();
        }
        for (const auto& ch : o.children()) visit(*ch);
    };
    visit(ghost->gameObject());
}

TEST(GhostBusTest, NoGhostWithoutAStoredRunOfThisLevelAndBusOrWithTheSettingOff) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    struct Case {
        const char* what;
        std::function<void(br::PrefsStore&)> prepare;
    };
    // Each row departs from the working setup, a level 2 run with truck5 from the current build,
    // in one respect, so a failure points at the condition that was not honoured.
    const Case cases[] = {
        {"a fresh store", nullptr},
        {"the setting off",
         [](br::PrefsStore& s) {
             runs::offerRun(s, handMadeRun());
             s.setString("Ghost", "Off");
         }},
        {"a run of another level", [](br::PrefsStore& s) { runs::offerRun(s, handMadeRun(3)); }},
        {"a run of another bus", [](br::PrefsStore& s) { runs::offerRun(s, handMadeRun(2, "truck2")); }},
        {"a run of another build",
         [](br::PrefsStore& s) {
             runs::RunRecord r = handMadeRun();
             r.build = "another build";
             runs::offerRun(s, r);
         }},
    };
    for (const Case& c : cases) {
        auto e = levelWith(c.prepare);
        EXPECT_EQ(ghostOf(*e), nullptr) << c.what;
        // The HUD panel must not exist at all, not even inactive.
        EXPECT_EQ(e->findIncludingInactive("GhostGap"), nullptr) << c.what;
    }
    // The counterpart to the table: the same run with the setting on does bring a ghost, so the
    // rows above are not passing because the run itself is unusable.
    auto on = levelWith([](br::PrefsStore& s) {
        runs::offerRun(s, handMadeRun());
        s.setString("Ghost", "On");
    });
    EXPECT_NE(ghostOf(*on), nullptr) << "the setting on";
}

TEST(GhostBusTest, GapAtAStopShowsForAFewSecondsWithItsSign) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    struct Case {
        // Counted from 1, so stop 1 is compared with stopSeconds[0].
        size_t stop;
        // Seconds on the level clock. The gap is this less the ghost's time: 7.4 - 6 = +1.4 is
        // behind, 10.7 - 12 = -1.3 is ahead.
        float playerSeconds;
        const char* text;
    };
    // The ghost completed its stops at 6 s and 12 s.
    const Case cases[] = {{1, 7.4f, "+1.4 s"}, {2, 10.7f, "-1.3 s"}, {2, 12.0f, "0.0 s"}};
    // A new level for each case, so the panel starts hidden and no display time is left over from
    // the case before.
    for (const Case& c : cases) {
        auto e = levelWith([](br::PrefsStore& s) { runs::offerRun(s, handMadeRun()); });
        GhostBus* ghost = ghostOf(*e);
        ASSERT_NE(ghost, nullptr);
        br::GameObject* panel = e->findIncludingInactive("GhostGap");
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->activeInHierarchy()) << "no gap before a stop";
        ghost->showGap(c.stop, c.playerSeconds);
        brtest::frames(*e, 1);
        EXPECT_TRUE(panel->activeInHierarchy()) << c.text;
        ASSERT_NE(ghost->gapText.get(), nullptr);
        EXPECT_EQ(ghost->gapText.get()->text, c.text);
        EXPECT_EQ(ghost->gapText.get()->color,
                  GhostBus::gapColour(c.playerSeconds - ghost->stopSeconds[c.stop - 1]));
        // With the one frame above, this stops 9 frames short of the display time. The 12 frames
        // after it end 3 frames past it, which leaves a small margin on both sides for frame
        // rounding.
        brtest::frames(*e, static_cast<int>(GhostBus::kGapShownSeconds * 60) - 10);
        EXPECT_TRUE(panel->activeInHierarchy()) << c.text << ": still shown";
        brtest::frames(*e, 12);
        EXPECT_FALSE(panel->activeInHierarchy()) << c.text << ": gone after a few seconds";
    }
}

TEST(GhostBusTest, GapSitsClearOfTheWholeHudAtEveryScreenShape) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    struct Shape {
        int w, h;
    };
    const Shape shapes[] = {{2340, 1080}, {1280, 800}, {1024, 768}, {800, 1280}, {640, 360}};
    // Shared area in square pixels, 0 when the rectangles are apart or just touch. Both sides must
    // be positive before they are multiplied, or two negative ones would give a false overlap for
    // rectangles that are apart diagonally.
    const auto overlap = [](const br::Rect& a, const br::Rect& b) {
        const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        return w > 0 && h > 0 ? w * h : 0.0f;
    };
    for (const Shape& s : shapes) {
        const std::string where = std::to_string(s.w) + "x" + std::to_string(s.h);
        auto e = levelWith([](br::PrefsStore& p) { runs::offerRun(p, handMadeRun()); }, s.w, s.h);
        GhostBus* ghost = ghostOf(*e);
        ASSERT_NE(ghost, nullptr) << where;
        ghost->showGap(1, 8.0f);
        brtest::frames(*e, 2);
        br::GameObject* panel = ghost->gapPanel.get();
        ASSERT_TRUE(panel && panel->activeInHierarchy()) << where;
        const br::Rect gap = panel->getComponent<br::UIImage>()->screenRect();
        EXPECT_TRUE(gap.x >= 0 && gap.y >= 0 && gap.x + gap.width <= s.w && gap.y + gap.height <= s.h)
            << where << ": the gap is cut by the screen's edge";
        const auto& text = ghost->gapText.get()->screenRect();
        EXPECT_GE(text.x, gap.x - 0.5f) << where << ": the gap's text leaves its panel";
        EXPECT_LE(text.x + text.width, gap.x + gap.width + 0.5f) << where;

        std::vector<std::pair<std::string, br::Rect>> hud;
        // Collects what is on screen from three sources: UI elements, screen textures and
        // immediate GUI commands. The panel and whatever hangs below it are left out by walking up
        // the parents, since they would overlap themselves.
        for (br::UIElement* el : br::uiElementsInDrawOrder(*e)) {
            bool own = false;
            for (const br::GameObject* o = &el->gameObject(); o; o = o->parent()) own = own || o == panel;
            if (!own) hud.emplace_back(el->gameObject().name, el->screenRect());
        }
        for (br::ScreenTexture* t : e->findAllComponents<br::ScreenTexture>())
            if (t->enabled && t->texture) hud.emplace_back(t->gameObject().name, t->screenRect());
        // GUI commands measure y from the top, the other rectangles from the bottom. On an 800
        // high screen a command at y 10 with height 50 becomes y 800 - 10 - 50 = 740.
        const float H = static_cast<float>(s.h);
        for (const br::GuiCommand& c : e->gui().commands())
            hud.emplace_back("GUI element",
                             br::Rect{c.rect.x, H - c.rect.y - c.rect.height, c.rect.width, c.rect.height});
        // Without this the overlap loop could pass on an empty list.
        ASSERT_GT(hud.size(), 8u) << where << ": the HUD is not up";
        // Up to one square pixel is tolerated, so rounding along a shared edge does not count as
        // an overlap.
        for (const auto& [name, r] : hud)
            EXPECT_LE(overlap(gap, r), 1.0f) << where << ": the gap overlaps " << name;
    }
}

TEST(GhostBusTest, GapAtTheFirstStopOfADrivenRunIsThePlayersTimeLessTheGhosts) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    // The built-in driver reaches level 2's first stop some twenty seconds in: a ghost that was there
    // at 1 s is far ahead, one that took 500 s far behind.
    for (const float ghostAt : {1.0f, 500.0f}) {
        // The engine is built here rather than by levelWith because the recorder has to be
        // installed before the level loads, and the prepare function is handed just the store.
        br::Registry::instance().resetShared();
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        auto e = std::make_unique<br::Engine>(cfg);
        runs::installRecorder(*e);
        e->prefs().setInt("CurrentLevel", 2);
        runs::RunRecord best = handMadeRun();
        best.stopSeconds = {ghostAt, 600.0f};
        ASSERT_TRUE(runs::offerRun(e->prefs(), best));
        ASSERT_TRUE(e->loadSceneNow("MainLevel"));
        brtest::frames(*e, 3);
        std::string why;
        ASSERT_TRUE(br::AutomationHooks::instance().autopilot(true, why)) << why;
        GhostBus* ghost = ghostOf(*e);
        ASSERT_NE(ghost, nullptr);
        br::GameObject* panel = ghost->gapPanel.get();
        ASSERT_NE(panel, nullptr);
        // Stops at the first frame that shows the panel, within 90 s of game time, so the run is
        // examined right after its first stop.
        for (int frame = 0; frame < 60 * 90 && !panel->activeSelf(); ++frame) e->frame(1.0 / 60.0);
        ASSERT_TRUE(panel->activeSelf()) << "no gap shown within 90 s";
        const runs::RunRecord* run = runs::currentRun();
        // Exactly one recorded stop proves that the panel came with the first one. The expected
        // gap is then built from the recorder's own time: arriving at 20 s would give +19.0 s
        // against 1 s and -480.0 s against 500 s.
        ASSERT_TRUE(run && run->stopSeconds.size() == 1u);
        const float gap = run->stopSeconds[0] - ghostAt;
        EXPECT_EQ(ghost->gapText.get()->text, GhostBus::gapLabel(gap));
        EXPECT_EQ(ghost->gapText.get()->text[0], ghostAt < 100 ? '+' : '-') << ghost->gapText.get()->text;
        // Leaving the level ends the recorded attempt, so no later engine sees this one's run.
        ASSERT_TRUE(e->loadSceneNow("Menu"));
        EXPECT_EQ(runs::currentRun(), nullptr);
    }
}
