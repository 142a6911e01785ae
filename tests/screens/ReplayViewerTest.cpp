// The replay viewer over a recorded run of level 1 (driven to its end by the built-in driver):
// speed, seeking, the live input kept from the game, and leaving back to the same screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "controls/ReplayCamera.h"
#include "platform/runner/Automation.h"
#include "platform/scene/Snapshot.h"
#include "replay/ReplaySession.h"
#include "replay/RunRecord.h"
#include "screens/Levelcomplete.h"
#include "screens/ReplayViewer.h"
#include "screens/ScreenTestSupport.h"
#include "state/SceneNames.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

using namespace screentest;

namespace {

constexpr double kFrame = 1.0 / 60.0;

bool haveLevel() {
    return std::filesystem::exists(std::string(BUSRIDE_ASSETS_DIR) + "/scenes/MainLevel.json");
}

// An engine that records level attempts, as the game's own start does.
struct Game {
    brtest::TestAssets dir;  // a scratch folder for the quiet advertisement settings
    std::unique_ptr<br::Engine> e;
    Game() {
        brtest::writeQuietAds(dir.dir() + "/ads.json");
        e = gameEngine(dir.dir() + "/ads.json");
        runs::installRecorder(*e);
    }
    ~Game() { ReplayViewer::stop(); }
};

// Drives level 1 to its level-complete screen with the built-in driver; the screen has settled.
void finishLevelOne(br::Engine& e) {
    e.prefs().setInt("CurrentLevel", 1);
    open(e, scenes::kMainLevel);
    run(e, 1.0);
    std::string why;
    ASSERT_TRUE(br::AutomationHooks::instance().autopilot(true, why)) << why;
    for (int i = 0; i < 600 * 60 && e.sceneName() != scenes::kLevelComplete; ++i) e.frame(kFrame);
    ASSERT_EQ(e.sceneName(), scenes::kLevelComplete);
    run(e, 3.0);
}

// The recording of level 1 the tests watch, made once.
const runs::RunRecord& levelOneRun() {
    static const std::optional<runs::RunRecord> record = [] {
        Game g;
        finishLevelOne(*g.e);
        const runs::RunRecord* r = runs::finishedRun();
        return r ? std::optional<runs::RunRecord>(*r) : std::nullopt;
    }();
    if (!record) ADD_FAILURE() << "level 1 left no recording";
    static const runs::RunRecord none;
    return record ? *record : none;
}

// Opens the viewer on `run` from the level-complete screen, as its button does, and lets the
// level scene load.
ReplayViewer* watch(br::Engine& e, const runs::RunRecord& run) {
    if (e.sceneName() != scenes::kLevelComplete) open(e, scenes::kLevelComplete);
    if (!ReplayViewer::open(e, run)) return nullptr;
    e.frame(kFrame);  // the frame of the press: the level scene loads at its end
    return ReplayViewer::active();
}

// One shown frame, as the window or runner gives it.
void show(br::Engine& e, int n = 1) {
    for (int i = 0; i < n && e.frameDriver; ++i) e.frameDriver(kFrame);
}

// What the game is doing: its store, its shared values, the bus and the clocks.
nlohmann::json state(br::Engine& e) {
    nlohmann::json s = br::makeSnapshot(e, {"newsmoothfollow.truck"});
    return s;
}

// The texts and buttons of the level-complete screen as a player sees them.
nlohmann::json screenOf(br::Engine& e) {
    nlohmann::json out;
    for (const char* name : {"yourTime", "bestTime", "totalMoneyGUI"}) {
        br::GameObject* o = e.findIncludingInactive(name);
        auto* t = o ? o->getComponent<br::UIText>() : nullptr;
        out[name] = t && o->activeInHierarchy() ? nlohmann::json(t->text) : nlohmann::json(nullptr);
    }
    for (const char* name : {"Btn_Home", "Btn_Next", "Btn_Mg", "Btn_Replay"}) {
        br::GameObject* o = e.findIncludingInactive(name);
        auto* b = o ? o->getComponent<br::UIButton>() : nullptr;
        out[name] = b && o->activeInHierarchy()
                        ? nlohmann::json::array({b->screenRect().x, b->screenRect().y})
                        : nlohmann::json(nullptr);
    }
    return out;
}

nlohmann::json storeOf(br::PrefsStore& p) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : p.all()) {
        if (auto* i = std::get_if<int32_t>(&value))
            out[key] = *i;
        else
            out[key] = std::get<std::string>(value);
    }
    return out;
}

}  // namespace

TEST(ReplayViewerTest, EachSpeedReachesAFrameInItsShareOfTheShownFrames) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    const runs::RunRecord& rec = levelOneRun();
    constexpr size_t kTarget = 240;
    nlohmann::json atTarget;
    for (int speed : {1, 2, 4}) {
        Game g;
        ReplayViewer* v = watch(*g.e, rec);
        ASSERT_NE(v, nullptr);
        ASSERT_GT(v->lastFrame(), kTarget);
        v->setSpeed(speed);
        const uint64_t before = v->engineFrames();
        show(*g.e, static_cast<int>(kTarget) / speed);
        EXPECT_EQ(v->frame(), kTarget) << speed << "x";
        EXPECT_EQ(v->engineFrames() - before, kTarget) << speed << "x";
        // Faster is the same run, only fewer pictures of it.
        const nlohmann::json s = state(*g.e);
        if (atTarget.is_null())
            atTarget = s;
        else
            EXPECT_EQ(s, atTarget) << speed << "x";
    }
}

TEST(ReplayViewerTest, APauseRunsNoFramesAndTheEndHoldsOnTheLevel) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    const runs::RunRecord& rec = levelOneRun();  // made first: its engine is gone when it returns
    Game g;
    ReplayViewer* v = watch(*g.e, rec);
    ASSERT_NE(v, nullptr);
    show(*g.e, 10);
    v->setPaused(true);
    const nlohmann::json paused = state(*g.e);
    show(*g.e, 30);
    EXPECT_EQ(v->frame(), 10u);
    EXPECT_EQ(state(*g.e), paused);
    v->setPaused(false);
    v->setSpeed(4);
    show(*g.e, static_cast<int>(v->lastFrame() / 4) + 20);
    EXPECT_TRUE(v->atEnd());
    EXPECT_EQ(v->frame(), v->lastFrame());
    EXPECT_EQ(g.e->sceneName(), scenes::kMainLevel) << "the end of the replay stays on the level";
    EXPECT_NEAR(v->seconds(), v->totalSeconds(), 1e-9);
}

TEST(ReplayViewerTest, SeekingAnyWayLandsWhereStraightPlayLands) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    const runs::RunRecord& rec = levelOneRun();  // made first: its engine is gone when it returns
    Game g;
    ReplayViewer* v = watch(*g.e, rec);
    ASSERT_NE(v, nullptr);
    constexpr size_t kAt = 300;
    ASSERT_GT(v->lastFrame(), 2 * kAt);
    show(*g.e, static_cast<int>(kAt));
    ASSERT_EQ(v->frame(), kAt);
    const nlohmann::json straight = state(*g.e);

    struct Path {
        const char* name;
        std::vector<size_t> seeks;  // then to kAt
    };
    const Path paths[] = {
        {"back from later", {2 * kAt}},
        {"forward from the start", {0}},
        {"back from near the end", {v->lastFrame()}},
        {"back, forward past, back", {kAt / 3, kAt + 150}},
        {"where it is", {kAt}},
    };
    for (const Path& p : paths) {
        for (size_t f : p.seeks) v->seek(f);
        v->seek(kAt);
        ASSERT_EQ(v->frame(), kAt) << p.name;
        EXPECT_EQ(state(*g.e), straight) << p.name;
    }
    // And by time: the frame whose start is at or before the time asked for.
    v->seekSeconds(v->secondsAtFrame(kAt) + 0.001);
    EXPECT_EQ(v->frame(), kAt);
    EXPECT_EQ(state(*g.e), straight);
}

TEST(ReplayViewerTest, TheLiveInputDrivesTheViewerAndNotTheGame) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    const runs::RunRecord& rec = levelOneRun();
    constexpr int kShown = 200;
    nlohmann::json quiet;
    {
        Game g;
        ASSERT_NE(watch(*g.e, rec), nullptr);
        show(*g.e, kShown);
        quiet = state(*g.e);
    }
    Game g;
    ReplayViewer* v = watch(*g.e, rec);
    ASSERT_NE(v, nullptr);
    const float heading = v->orbit().headingDegrees;
    br::InputQueue& in = g.e->inputQueue();
    const float W = static_cast<float>(g.e->screenWidth()), H = static_cast<float>(g.e->screenHeight());
    // Everything that drives the bus in the game: the driving keys held, a finger on the pedals'
    // corner, another dragging over the wheel's, the mouse dragged across the middle, a pad's stick
    // and triggers.
    in.key(br::Key::Up, true);
    in.key(br::Key::W, true);
    in.key(br::Key::Right, true);
    br::Gamepad pad;
    pad.connected = true;
    pad.throttle = 1;
    pad.steer = 0.5f;
    in.setGamepad(pad);
    in.touch(1, br::TouchPhase::Began, {W - 120, 120}, br::InputQueue::Device::TouchScreen);
    in.touch(2, br::TouchPhase::Began, {160, 160}, br::InputQueue::Device::TouchScreen);
    in.pointerButton(0, true, {W * 0.5f, H * 0.5f}, br::InputQueue::Device::Mouse);
    for (int i = 0; i < kShown; ++i) {
        in.touch(2, br::TouchPhase::Moved, {160.0f + static_cast<float>(i % 40), 160},
                 br::InputQueue::Device::TouchScreen);
        in.pointerMove({W * 0.5f + static_cast<float>(i), H * 0.5f}, br::InputQueue::Device::Mouse);
        show(*g.e);
    }
    EXPECT_EQ(v->frame(), static_cast<size_t>(kShown));
    EXPECT_EQ(state(*g.e), quiet) << "the game saw live input";
    EXPECT_EQ(v->view(), replaycam::View::Orbit) << "the driving keys turn the viewer's orbit";
    EXPECT_NE(v->orbit().headingDegrees, heading) << "the viewer did not see the live input";
}

TEST(ReplayViewerTest, TapsReachTheControlsAndADragTurnsTheOrbit) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    const runs::RunRecord& rec = levelOneRun();
    Game g;
    ReplayViewer* v = watch(*g.e, rec);
    ASSERT_NE(v, nullptr);
    br::InputQueue& in = g.e->inputQueue();
    const float H = static_cast<float>(g.e->screenHeight());
    const auto L = ReplayViewer::layout(g.e->screenWidth(), g.e->screenHeight());
    // A tap as a player's finger or mouse makes it: down in one shown frame, up in the next.
    const auto tap = [&](const br::Rect& guiRect) {
        const glm::vec2 at{guiRect.center().x, H - guiRect.center().y};
        in.pointerButton(0, true, at, br::InputQueue::Device::Mouse);
        show(*g.e);
        in.pointerButton(0, false, at, br::InputQueue::Device::Mouse);
        show(*g.e);
    };
    tap(L.speeds[2]);
    EXPECT_EQ(v->speed(), 4);
    tap(L.views[static_cast<int>(replaycam::View::Top)]);
    EXPECT_EQ(v->view(), replaycam::View::Top);
    tap(L.playPause);
    EXPECT_TRUE(v->paused());
    const size_t at = v->frame();
    // The timeline: pressed at its three-quarter mark and let go there.
    const br::Rect mark{L.track.x + L.track.width * 0.75f - 1, L.track.y, 2, L.track.height};
    tap(mark);
    EXPECT_NEAR(v->seconds() / v->totalSeconds(), 0.75, 0.01);
    EXPECT_GT(v->frame(), at);
    tap(L.views[static_cast<int>(replaycam::View::Side)]);
    ASSERT_EQ(v->view(), replaycam::View::Side);
    // A drag over the picture (the mouse held and moved) takes the view to the orbit and turns it.
    const float heading = v->orbit().headingDegrees;
    const glm::vec2 from{640, 400};
    in.pointerButton(0, true, from, br::InputQueue::Device::Mouse);
    show(*g.e);
    for (int i = 1; i <= 10; ++i) {
        in.pointerMove(from + glm::vec2(20.0f * static_cast<float>(i), 0), br::InputQueue::Device::Mouse);
        show(*g.e);
    }
    in.pointerButton(0, false, from + glm::vec2(200, 0), br::InputQueue::Device::Mouse);
    show(*g.e);
    EXPECT_EQ(v->view(), replaycam::View::Orbit);
    EXPECT_GT(std::abs(br::deltaAngle(heading, v->orbit().headingDegrees)), 20.0f);
    EXPECT_TRUE(v->paused()) << "the drag pressed no control";
}

TEST(ReplayViewerTest, LeavingComesBackToTheSameScreenAndStore) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    Game g;
    finishLevelOne(*g.e);
    ASSERT_NE(runs::finishedRun(), nullptr);
    const nlohmann::json screen = screenOf(*g.e), store = storeOf(g.e->prefs());
    const nlohmann::json shared = br::makeSnapshot(*g.e, {})["shared"];
    ASSERT_FALSE(screen["Btn_Replay"].is_null()) << "the finished run is offered";
    ASSERT_FALSE(screen["yourTime"].is_null());
    br::PrefsStore* real = &g.e->prefs();
    const std::string bus = runs::finishedRun()->bus;
    const std::optional<runs::RunRecord> best = runs::bestRun(*real, 1, bus);
    ASSERT_TRUE(best) << "the first finish of level 1 is its best run";

    // Watched a while, sought back, then left part way.
    click(*g.e, "Btn_Replay");
    g.e->frame(kFrame);
    ReplayViewer* v = ReplayViewer::active();
    ASSERT_NE(v, nullptr);
    EXPECT_NE(&g.e->prefs(), real) << "a replay plays on a copy of the store";
    v->setSpeed(4);
    show(*g.e, 100);
    v->seek(50);
    show(*g.e, 10);
    v->leave();
    show(*g.e);
    EXPECT_EQ(ReplayViewer::active(), nullptr);
    EXPECT_FALSE(g.e->frameDriver);
    EXPECT_EQ(&g.e->prefs(), real);
    EXPECT_EQ(g.e->sceneName(), scenes::kLevelComplete);
    EXPECT_EQ(screenOf(*g.e), screen);
    EXPECT_EQ(storeOf(g.e->prefs()), store);
    EXPECT_EQ(br::makeSnapshot(*g.e, {})["shared"], shared);
    const std::optional<runs::RunRecord> bestAfter = runs::bestRun(*real, 1, bus);
    ASSERT_TRUE(bestAfter);
    EXPECT_EQ(bestAfter->inputs, best->inputs);
    EXPECT_EQ(bestAfter->finishSeconds, best->finishSeconds);

    // Once more, to its end and back: still the same screen, and the screen still works.
    click(*g.e, "Btn_Replay");
    g.e->frame(kFrame);
    ASSERT_NE(ReplayViewer::active(), nullptr);
    ReplayViewer::active()->leave();
    show(*g.e);
    EXPECT_EQ(screenOf(*g.e), screen);
    EXPECT_EQ(storeOf(g.e->prefs()), store);
    run(*g.e, 1.0);
    EXPECT_EQ(storeOf(g.e->prefs()), store);
    EXPECT_EQ(screenOf(*g.e), screen);
}

TEST(ReplayViewerTest, TheLevelCompleteScreenOffersAReplayOnlyWithARecording) {
    for (bool recorded : {false, true}) {
        Game g;
        runs::setFinishedRun(recorded ? std::optional<runs::RunRecord>(runs::RunRecord{}) : std::nullopt);
        open(*g.e, scenes::kLevelComplete);
        run(*g.e, 3.0);
        EXPECT_EQ(activeNamed(*g.e, "Btn_Replay"), recorded);
        EXPECT_TRUE(activeNamed(*g.e, "Btn_Home"));
        if (!recorded) continue;
        // A run with no frames to play: the press says so and the screen stays as it is.
        TraceLog log;
        log.attach(*g.e);
        click(*g.e, "Btn_Replay");
        run(*g.e, 0.5);
        EXPECT_EQ(ReplayViewer::active(), nullptr);
        EXPECT_FALSE(g.e->frameDriver);
        EXPECT_EQ(g.e->sceneName(), scenes::kLevelComplete);
        EXPECT_FALSE(log.of("log").empty());
    }
    runs::setFinishedRun(std::nullopt);
}

TEST(ReplayViewerTest, TheControlsStayWholeAndApartAtEveryShape) {
    const std::pair<int, int> shapes[] = {{2340, 1080}, {1280, 800}, {1024, 768}, {800, 1280}, {640, 360}};
    for (auto [w, h] : shapes) {
        const auto L = ReplayViewer::layout(w, h);
        std::vector<std::pair<std::string, br::Rect>> all = {
            {"back", L.back}, {"play", L.playPause}, {"time", L.timeLabel}, {"track", L.track}};
        for (int i = 0; i < 3; ++i) all.push_back({"speed " + std::to_string(i), L.speeds[i]});
        for (int i = 0; i < replaycam::kViewCount; ++i)
            all.push_back({"view " + std::to_string(i), L.views[i]});
        const std::string at = std::to_string(w) + "x" + std::to_string(h);
        for (auto& [name, r] : all) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(w) &&
                        r.y + r.height <= static_cast<float>(h))
                << at << ": " << name << " is cut by the screen's edge";
            EXPECT_GE(std::min(r.width, r.height), 0.0f);
        }
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const br::Rect &a = all[i].second, &b = all[j].second;
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << at << ": " << all[i].first << " overlaps " << all[j].first;
            }
    }
}

TEST(ReplayCameraTest, EachViewWatchesTheBusFromItsSide) {
    // A bus heading along +x (turned 90 degrees), somewhere in town.
    const glm::vec3 bus{30, 0, -12};
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::vec3 ahead = turned * glm::vec3(0, 0, 1), right = turned * glm::vec3(1, 0, 0);
    replaycam::Orbit orbit;
    struct Case {
        replaycam::View view;
        float alongAhead, alongRight, minHeight;  // signs of where the camera stands, from the bus
    };
    const Case cases[] = {
        {replaycam::View::Behind, -1, 0, 2},
        {replaycam::View::Top, 0, 0, 20},
        {replaycam::View::Side, 0, 1, 0.5f},
    };
    for (const Case& c : cases) {
        const replaycam::Pose p = replaycam::viewPose(c.view, bus, turned, orbit);
        const glm::vec3 off = p.eye - bus;
        const std::string name = replaycam::viewName(c.view);
        if (c.alongAhead != 0) {
            EXPECT_GT(glm::dot(off, ahead) * c.alongAhead, 5.0f) << name;
        }
        if (c.alongRight != 0) {
            EXPECT_GT(glm::dot(off, right) * c.alongRight, 5.0f) << name;
        }
        EXPECT_GT(off.y, c.minHeight) << name;
        // It looks at the bus: the bus lies within a few degrees of the middle of the picture.
        const glm::vec3 look = p.rotation * glm::vec3(0, 0, 1);
        const glm::vec3 toBus = glm::normalize(replaycam::pivot(bus) - p.eye);
        EXPECT_GT(glm::dot(look, toBus), c.view == replaycam::View::Behind ? 0.9f : 0.999f) << name;
    }
}

TEST(ReplayCameraTest, TheOrbitTurnsByDragAndKeepsItsBounds) {
    replaycam::Orbit o;
    const float h0 = o.headingDegrees;
    o.drag({400, 0}, 800);  // half the screen's height across: a quarter turn
    EXPECT_NEAR(br::deltaAngle(h0, o.headingDegrees), 90.0f, 1e-3f);
    o.drag({0, -100000}, 800);  // dragged far down: the camera rises to its highest
    EXPECT_FLOAT_EQ(o.pitchDegrees, replaycam::Orbit::kMaxPitch);
    o.drag({0, 100000}, 800);
    EXPECT_FLOAT_EQ(o.pitchDegrees, replaycam::Orbit::kMinPitch);
    o.zoom(100);
    EXPECT_FLOAT_EQ(o.distance, replaycam::Orbit::kMaxDistance);
    o.zoom(0.001f);
    EXPECT_FLOAT_EQ(o.distance, replaycam::Orbit::kMinDistance);
    o.zoom(-1);  // no factor at all: nothing moves
    EXPECT_FLOAT_EQ(o.distance, replaycam::Orbit::kMinDistance);
    // The orbit's camera stands at its distance from the bus's middle and looks at it.
    const glm::vec3 bus{5, 1, 5};
    const replaycam::Pose p = replaycam::viewPose(replaycam::View::Orbit, bus, glm::quat(1, 0, 0, 0), o);
    const glm::vec3 pivot = replaycam::pivot(bus);
    EXPECT_NEAR(glm::length(p.eye - pivot), o.distance, 1e-3f);
    EXPECT_GT(glm::dot(p.rotation * glm::vec3(0, 0, 1), glm::normalize(pivot - p.eye)), 0.9999f);
}
