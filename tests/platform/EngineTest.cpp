// The engine's semantics that the game relies on: frame order, first-frame timing, lookups,
// delayed calls, timed sequences, tweens and the time scale, weak handles across scene changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/TestAssets.h"

using brtest::frames;
using brtest::TestAssets;

namespace {

std::vector<std::string> gLog;

// Records every hook with its object's name, e.g. "A.start".
class HookRecorder : public br::Component {
public:
    std::string spawnInStart;  // prefab to instantiate in start()
    int updates = 0;
    void awake() override { note("awake"); }
    void start() override {
        note("start");
        if (!spawnInStart.empty()) br::engine().instantiate(spawnInStart, {0, 0, 0}, {1, 0, 0, 0});
    }
    void fixedUpdate() override { note("fixed"); }
    void update() override {
        ++updates;
        note("update");
    }
    void lateUpdate() override { note("late"); }
    void onGUI(br::Gui&) override { note("gui"); }
    void onDestroy() override { note("destroy"); }
    void Ping() { note("ping"); }
    void PingAgain() {
        note("pingAgain");
        invoke("Ping", 0);  // scheduled inside the delayed-call pass
    }
    void Spin() {
        note("spin");
        invoke("Spin", spinDelay);  // a repeating call with a period of 0 or less
    }
    float spinDelay = 0;
    br::Sequence SpinSteps() {
        for (;;) {
            note("spinStep");
            co_await br::waitSeconds(0);
        }
    }
    br::Sequence Steps() {
        note("seq0");
        co_await br::waitSeconds(0.5);
        note("seq1");
        co_await br::waitSeconds(0.5);
        note("seq2");
    }
    void note(const std::string& what) { gLog.push_back(gameObject().name + "." + what); }
};

// Holds a reference across scenes in a static field, as the game's live-instance fields do.
class Holder : public br::Component {
public:
    static inline br::Ref<br::GameObject> kept;
    static inline br::Ref<Holder> self;
    br::Ref<br::GameObject> target;
    void awake() override {
        self = this;
        kept = target;
    }
};

}  // namespace

BR_COMPONENT(HookRecorder) {
    c.field("spawnInStart", &HookRecorder::spawnInStart)
        .op("Ping", &HookRecorder::Ping)
        .op("PingAgain", &HookRecorder::PingAgain)
        .op("Spin", &HookRecorder::Spin)
        .op("SpinSteps", &HookRecorder::SpinSteps)
        .op("Steps", &HookRecorder::Steps);
}
BR_COMPONENT(Holder) {
    c.field("target", &Holder::target).shared("kept", &Holder::kept);
}

namespace {

// Children come as a vector: a braced list of one json value would be an array under gcc but a
// copy of that value under clang.
nlohmann::json obj(const std::string& name, nlohmann::json components = nlohmann::json::array(),
                   const std::vector<nlohmann::json>& children = {}, bool active = true) {
    if (components.is_null()) components = nlohmann::json::array();
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& c : children) kids.push_back(c);
    return {{"name", name}, {"active", active}, {"components", components}, {"children", kids}};
}
const nlohmann::json kRecorder = nlohmann::json::array({{{"type", "HookRecorder"}}});

std::vector<std::string> only(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& s : gLog)
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    TestAssets assets;
};

}  // namespace

TEST_F(EngineTest, FrameRunsHooksInOrderAndFirstFrameBeforeFirstUpdate) {
    assets.scene("S", {{"objects", {obj("A", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.awake"}));  // created with the scene, before any frame
    frames(*e, 1);
    // Frame 0 is at game time 0: no fixed step yet.
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.awake", "A.start", "A.update", "A.late", "A.gui"}));
    gLog.clear();
    frames(*e, 1);  // 1/60 s later: one fixed step of 0.02 s is due only after 0.02 s
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.update", "A.late", "A.gui"}));
    gLog.clear();
    frames(*e, 1);  // 2/60 s = 0.033 s: the first fixed step runs before the updates
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.fixed", "A.update", "A.late", "A.gui"}));
    EXPECT_EQ(e->frameCount(), 2u);
    EXPECT_NEAR(e->time(), 2.0 / 60.0, 1e-12);
}

TEST_F(EngineTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    assets.scene("S", {{"objects", {obj("A", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 61);  // one second of game time
    EXPECT_EQ(only("A.fixed").size(), 50u);
    gLog.clear();
    e->setTimeScale(0);
    frames(*e, 30);
    EXPECT_TRUE(only("A.fixed").empty());
    EXPECT_EQ(only("A.update").size(), 30u);  // every-frame calls go on while paused
    EXPECT_NEAR(e->time(), 1.0, 1e-9);
    EXPECT_NEAR(e->unscaledTime(), 1.5, 1e-9);
    EXPECT_EQ(e->deltaTime(), 0.0f);
}

TEST_F(EngineTest, NoFrameRunsMoreThanItsCapOfFixedSteps) {
    assets.scene("S", {{"objects", {obj("A", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 2);
    // A window's longest frame (1/3 s) still gets every step it is owed.
    gLog.clear();
    e->frame(1.0 / 3.0);
    EXPECT_EQ(only("A.fixed").size(), 17u);
    // Fixed time far behind game time (a recorded clock of 1e7 s, a time scale of 3e38): the frame
    // takes its cap of steps and lets the rest go, and the next frame is an ordinary one.
    for (const auto& [fixedBehind, scale] : {std::pair{1e7, 1.0f}, std::pair{0.0, 3e38f}}) {
        br::Engine::Clock c = e->clock();
        c.fixedTime = c.time - fixedBehind;
        e->setClock(c);
        e->setTimeScale(scale);
        gLog.clear();
        e->frame(1.0 / 60.0);
        EXPECT_EQ(only("A.fixed").size(), static_cast<size_t>(br::Engine::kMaxFixedSteps));
        if (scale != 1.0f) continue;  // game time itself is then beyond counting in steps
        gLog.clear();
        e->frame(1.0 / 60.0);
        EXPECT_LE(only("A.fixed").size(), 1u);
    }
}

TEST_F(EngineTest, ObjectsCreatedInFirstFrameGetTheirFirstFrameInTheSamePass) {
    assets.prefab("Spawned", obj("B", kRecorder));
    assets.scene("S", {{"objects", {obj("A", {{{"type", "HookRecorder"}, {"spawnInStart", "Spawned"}}})}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.awake", "A.start", "B.awake", "B.start", "A.update",
                                              "B.update", "A.late", "B.late", "A.gui", "B.gui"}));
}

TEST_F(EngineTest, InactiveObjectsAreCreatedOnFirstActivationAndGetNoCalls) {
    assets.scene("S", {{"objects", {obj("Parent", {}, {obj("Child", kRecorder)}, false)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 3);
    EXPECT_TRUE(gLog.empty());
    br::GameObject* parent = e->findIncludingInactive("Parent");
    ASSERT_NE(parent, nullptr);
    parent->setActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"Child.awake"}));
    frames(*e, 1);
    EXPECT_EQ(only("Child.start").size(), 1u);
    parent->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(only("Child.awake").size(), 1u);  // created once only
    gLog.clear();
    e->findIncludingInactive("Child")->getComponent<HookRecorder>()->enabled = false;
    frames(*e, 2);
    EXPECT_TRUE(gLog.empty());  // a disabled component gets no every-frame calls
}

// Components switched off before their first frame wait, frames on end, while the rest of the scene
// runs; each gets its first frame in the frame it is switched back on (or its object activated),
// before its first update, and those freed in one frame start in creation order.
TEST_F(EngineTest, ComponentsHeldBeforeTheirFirstFrameStartWhenFreedInCreationOrder) {
    const nlohmann::json off = nlohmann::json::array({{{"type", "HookRecorder"}, {"enabled", false}}});
    assets.scene("S", {{"objects",
                        {obj("A", off), obj("B", off), obj("C", kRecorder),
                         obj("Box", {}, {obj("D", kRecorder)}, true), obj("E", off)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    auto* a = e->find("A")->getComponent<HookRecorder>();
    auto* b = e->find("B")->getComponent<HookRecorder>();
    auto* d = e->find("D")->getComponent<HookRecorder>();
    d->enabled = false;
    frames(*e, 5);
    EXPECT_EQ(only("C.start").size(), 1u);
    EXPECT_TRUE(only("A.").size() == 1 && only("B.").size() == 1 && only("D.").size() == 1)
        << "only their creation hooks ran";

    struct Step {
        std::function<void()> free;
        std::vector<std::string> starts;  // in this order, each before its first update
    };
    const std::vector<Step> table = {
        {[&] { d->enabled = true; }, {"D.start"}},
        {[] {}, {}},  // nothing freed: nobody starts
        {[&] {
             b->enabled = true;
             a->enabled = true;
         },
         {"A.start", "B.start"}},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        gLog.clear();
        table[i].free();
        frames(*e, 1);
        std::vector<std::string> starts;
        for (auto& s : gLog)
            if (s.ends_with(".start")) starts.push_back(s);
        EXPECT_EQ(starts, table[i].starts) << "step " << i;
        for (auto& s : table[i].starts) {
            const std::string who = s.substr(0, s.find('.'));
            const auto started = std::find(gLog.begin(), gLog.end(), who + ".start");
            const auto updated = std::find(gLog.begin(), gLog.end(), who + ".update");
            EXPECT_LT(started, updated) << who << " updated before its first frame";
        }
    }
    // A held component whose object is destroyed never starts, and nothing keeps pointing at it.
    e->destroy(e->find("E"));
    frames(*e, 1);
    gLog.clear();
    frames(*e, 2);
    EXPECT_TRUE(only("E.").empty());
    EXPECT_EQ(only("A.update").size(), 2u);
}

TEST_F(EngineTest, LookupsFindOnlyObjectsActiveInTheHierarchyFirstInSceneOrder) {
    nlohmann::json hiddenParent = obj("Hidden", {}, {obj("Twin")}, false);
    hiddenParent["children"][0]["tag"] = "Marker";
    nlohmann::json shown = obj("Shown", {}, {obj("Twin")});
    shown["children"][0]["tag"] = "Marker";
    nlohmann::json off = obj("Off", {}, {}, false);
    assets.scene("S", {{"objects", {hiddenParent, shown, off}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    br::GameObject* twin = e->find("Twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->parent()->name, "Shown");
    EXPECT_EQ(e->findWithTag("Marker"), twin);
    EXPECT_EQ(e->findAllWithTag("Marker").size(), 1u);
    EXPECT_EQ(e->find("Off"), nullptr);
    EXPECT_EQ(e->find("Hidden"), nullptr);
    EXPECT_NE(e->findIncludingInactive("Off"), nullptr);
    EXPECT_EQ(e->findIncludingInactive("Twin")->parent()->name, "Hidden");  // first in scene order
    e->findIncludingInactive("Hidden")->setActive(true);
    EXPECT_EQ(e->find("Twin")->parent()->name, "Hidden");
}

TEST_F(EngineTest, DelayedCallsRunOnGameTimeHoldWhilePausedAndCancelByName) {
    assets.scene("S", {{"objects", {obj("A", kRecorder), obj("B", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    auto* a = e->find("A")->getComponent<HookRecorder>();
    auto* b = e->find("B")->getComponent<HookRecorder>();
    gLog.clear();
    a->invoke("Ping", 0.5);
    b->invoke("Ping", 0.5);
    b->cancelInvoke("Ping");
    EXPECT_TRUE(a->isInvoking("Ping"));
    EXPECT_FALSE(b->isInvoking("Ping"));
    frames(*e, 15);  // 0.25 s
    e->setTimeScale(0);
    frames(*e, 120);  // two seconds paused: nothing is due
    EXPECT_TRUE(only("A.ping").empty());
    e->setTimeScale(1);
    frames(*e, 14);
    EXPECT_TRUE(only("A.ping").empty());
    frames(*e, 1);  // 0.5 s of game time after scheduling
    EXPECT_EQ(only("A.ping").size(), 1u);
    EXPECT_TRUE(only("B.ping").empty());
}

TEST_F(EngineTest, ZeroDelayRunsInTheSameFrameAfterTheUpdatesAndFromThePassInTheNextFrame) {
    assets.scene("S", {{"objects", {obj("A", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    auto* a = e->find("A")->getComponent<HookRecorder>();
    gLog.clear();
    a->invoke("PingAgain", 0);  // outside a frame: runs in the next frame's delayed-call pass
    frames(*e, 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.update", "A.pingAgain", "A.late", "A.gui"}));
    gLog.clear();
    frames(*e, 1);  // scheduled from within the pass for "now": the next frame's pass
    const auto ping = std::find(gLog.begin(), gLog.end(), "A.ping");
    ASSERT_NE(ping, gLog.end());
    EXPECT_EQ(*(ping - 1), "A.update");
}

TEST_F(EngineTest, ACallOrSequenceRepeatingWithNoDelayRunsOncePerFrame) {
    for (float delay : {0.0f, -1.0f}) {
        assets.scene("S", {{"objects", {obj("A", kRecorder)}}});
        auto e = assets.engine();
        ASSERT_TRUE(e->loadSceneNow("S"));
        frames(*e, 1);
        auto* a = e->find("A")->getComponent<HookRecorder>();
        a->spinDelay = delay;
        gLog.clear();
        a->invoke("Spin", 0);
        a->call("SpinSteps");
        frames(*e, 5);  // would never return if the pass ran the call again for ever
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "A.spin"), 5) << delay;
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "A.spinStep"), 6)
            << delay;  // at its start, then once a frame
    }
}

TEST_F(EngineTest, AHoldStopsGameTimeButNotTheTimeScaleNorWhatRunsWhileHeld) {
    assets.scene("S", {{"objects", {obj("A", kRecorder), obj("Server", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    auto* a = e->find("A")->getComponent<HookRecorder>();
    br::GameObject* server = e->find("Server");
    server->runsWhileGameHeld = true;
    for (float scale : {1.0f, 0.0f}) {
        e->setTimeScale(scale);
        gLog.clear();
        a->invoke("Ping", 0.5);
        server->getComponent<HookRecorder>()->invoke("Ping", 0.5);
        const double before = e->time();
        e->holdGameTime(true);
        frames(*e, 60);
        EXPECT_EQ(e->time(), before) << scale;
        EXPECT_EQ(e->deltaTime(), 0.0f) << scale;
        EXPECT_EQ(e->timeScale(), scale);  // the game's own pause is left as it was
        EXPECT_TRUE(only("A.fixed").empty()) << scale;
        EXPECT_TRUE(only("A.ping").empty()) << scale;
        EXPECT_EQ(only("Server.ping").size(), scale > 0 ? 1u : 0u) << scale;  // it still obeys the time scale
        e->holdGameTime(false);
        e->setTimeScale(1);
        frames(*e, 31);
        EXPECT_EQ(only("A.ping").size(), 1u) << scale;  // the 0.5 s went on where they stood
        EXPECT_GT(e->time(), before + 0.5);
    }
}

TEST_F(EngineTest, DelayedCallsSurviveDeactivationAndEndWithTheComponent) {
    assets.scene("S", {{"objects", {obj("A", kRecorder)}}});
    assets.scene("T", {{"objects", nlohmann::json::array()}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    br::GameObject* a = e->find("A");
    a->getComponent<HookRecorder>()->invoke("Ping", 0.1);
    a->setActive(false);
    frames(*e, 7);
    EXPECT_EQ(only("A.ping").size(), 1u);
    a->setActive(true);
    a->getComponent<HookRecorder>()->invoke("Ping", 0.1);
    e->loadScene("T");
    frames(*e, 20);
    EXPECT_EQ(only("A.ping").size(), 1u);  // the scene change ended the component and its call
    EXPECT_EQ(only("A.destroy").size(), 1u);
}

TEST_F(EngineTest, TimedSequencesWaitGameTimeAndStopWhenTheObjectIsDeactivated) {
    assets.scene("S", {{"objects", {obj("A", kRecorder), obj("B", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    auto* a = e->find("A")->getComponent<HookRecorder>();
    auto* b = e->find("B")->getComponent<HookRecorder>();
    gLog.clear();
    a->call("Steps");
    b->call("Steps");
    EXPECT_EQ(only("A.seq").size(), 1u);  // runs at once up to its first wait
    frames(*e, 29);
    EXPECT_EQ(only("A.seq1").size(), 0u);
    e->setTimeScale(0);
    frames(*e, 60);
    EXPECT_EQ(only("A.seq1").size(), 0u);  // held while paused
    e->setTimeScale(1);
    frames(*e, 1);
    EXPECT_EQ(only("A.seq1").size(), 1u);
    e->find("B")->setActive(false);  // B's sequence stops with its object
    frames(*e, 40);
    EXPECT_EQ(only("A.seq2").size(), 1u);
    EXPECT_EQ(only("B.seq2").size(), 0u);
    e->findIncludingInactive("B")->setActive(true);
    frames(*e, 60);
    EXPECT_EQ(only("B.seq2").size(), 0u);  // stopped, not paused
}

TEST_F(EngineTest, TweenDefaultsAreOneSecondEaseOutExpoNoDelay) {
    assets.scene("S", {{"objects", {obj("A")}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    br::GameObject* a = e->find("A");
    const br::TweenArgs defaults;
    EXPECT_EQ(defaults.time, 1.0);
    EXPECT_EQ(defaults.delay, 0.0);
    EXPECT_EQ(defaults.ease, br::Ease::OutExpo);
    e->tweens().to(*a, br::TweenKind::Position, {10.0f, std::nullopt, std::nullopt});
    frames(*e, 30);  // half a second
    EXPECT_NEAR(a->transform().position().x, 10.0f * br::easeValue(br::Ease::OutExpo, 0.5f), 1e-4);
    EXPECT_EQ(a->transform().position().y, 0.0f);  // axes not given keep their value
    frames(*e, 30);
    EXPECT_FLOAT_EQ(a->transform().position().x, 10.0f);
    EXPECT_FALSE(e->tweens().running(*a));
}

TEST_F(EngineTest, TweensHoldWhilePausedAndHonourDelay) {
    assets.scene("S", {{"objects", {obj("A"), obj("B")}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    br::GameObject* a = e->find("A");
    br::TweenArgs args;
    args.time = 0.5;
    args.delay = 0.5;
    args.ease = br::Ease::Linear;
    e->tweens().to(*a, br::TweenKind::LocalPosition, {std::nullopt, 4.0f, std::nullopt}, args);
    frames(*e, 30);
    EXPECT_NEAR(a->transform().localPosition().y, 0.0f, 1e-6);
    e->setTimeScale(0);
    frames(*e, 100);
    EXPECT_NEAR(a->transform().localPosition().y, 0.0f, 1e-6);
    e->setTimeScale(1);
    frames(*e, 15);
    EXPECT_NEAR(a->transform().localPosition().y, 2.0f, 1e-3);
    frames(*e, 15);
    EXPECT_NEAR(a->transform().localPosition().y, 4.0f, 1e-6);
}

TEST_F(EngineTest, ScaleFromCollapsesWidthAndHeightAtOnceAndGrowsBack) {
    nlohmann::json o = obj("A");
    o["scale"] = {2, 3, 4};
    assets.scene("S", {{"objects", {o}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    br::GameObject* a = e->find("A");
    br::TweenArgs args;
    args.delay = 0.2;
    args.ease = br::Ease::Spring;
    e->tweens().scaleFrom(*a, 0.0f, args);
    EXPECT_EQ(a->transform().localScale(), glm::vec3(0, 0, 4));  // depth scale unchanged
    frames(*e, 12);                                              // game time 11/60 s
    EXPECT_EQ(a->transform().localScale(), glm::vec3(0, 0, 4));  // still in its delay
    frames(*e, 62);
    EXPECT_EQ(a->transform().localScale(), glm::vec3(2, 3, 4));
}

TEST_F(EngineTest, RotationTweenTurnsOnlyTheGivenAxisTheShortWay) {
    nlohmann::json o = obj("Door");
    o["rotation"] = {0, 180, 0};
    assets.scene("S", {{"objects", {o}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    br::GameObject* d = e->find("Door");
    br::TweenArgs args;
    args.time = 2;
    args.ease = br::Ease::Linear;
    args.local = true;
    e->tweens().to(*d, br::TweenKind::Rotation, {std::nullopt, -90.0f, std::nullopt}, args);
    frames(*e, 61);
    EXPECT_NEAR(d->transform().localEulerAngles().y, 225.0f, 0.1f);  // half way from 180 to 270
    frames(*e, 61);
    EXPECT_NEAR(d->transform().localEulerAngles().y, 270.0f, 0.01f);
}

TEST_F(EngineTest, TweenCompletionCallsTheNamedOperation) {
    assets.scene("S", {{"objects", {obj("A", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    br::GameObject* a = e->find("A");
    br::TweenArgs args;
    args.time = 0.1;
    args.onCompleteTarget = a->getComponent<HookRecorder>();
    args.onComplete = "Ping";
    e->tweens().to(*a, br::TweenKind::Scale, {2.0f, 2.0f, 2.0f}, args);
    frames(*e, 5);
    EXPECT_TRUE(only("A.ping").empty());
    frames(*e, 2);
    EXPECT_EQ(only("A.ping").size(), 1u);
}

TEST_F(EngineTest, WeakHandlesReadEmptyAfterASceneChange) {
    assets.scene("S",
                 {{"objects", {obj("Target"), obj("H", {{{"type", "Holder"}, {"target", "/Target"}}})}}});
    assets.scene("T", {{"objects", {obj("Other")}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    ASSERT_NE(Holder::kept.get(), nullptr);
    EXPECT_EQ(Holder::kept.get()->name, "Target");
    e->loadScene("T");
    frames(*e, 1);
    EXPECT_EQ(e->sceneName(), "T");
    EXPECT_EQ(Holder::kept.get(), nullptr);
    EXPECT_EQ(Holder::self.get(), nullptr);
    EXPECT_EQ(Holder::kept.use("kept"), nullptr);  // logs, does not crash
}

TEST_F(EngineTest, ObjectsMarkedToSurviveKeepTheirComponentsAcrossSceneChanges) {
    assets.scene("S", {{"objects", {obj("Keeper", kRecorder), obj("Gone", kRecorder)}}});
    assets.scene("T", {{"objects", nlohmann::json::array()}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    e->dontDestroyOnLoad(e->find("Keeper"));
    frames(*e, 1);
    e->loadScene("T");
    frames(*e, 2);
    EXPECT_NE(e->find("Keeper"), nullptr);
    EXPECT_EQ(e->find("Gone"), nullptr);
    EXPECT_EQ(only("Keeper.destroy").size(), 0u);
    EXPECT_EQ(only("Gone.destroy").size(), 1u);
    EXPECT_EQ(only("Keeper.start").size(), 1u);  // not created again
}

// An engine that leaves its memory to the ending process still ends its objects as one that frees
// them: the scene's, the surviving ones', and those of a level subtree left inactive never awoke.
TEST_F(EngineTest, EndingTheEngineRunsTheSameEndCallbacksWhetherOrNotItFreesItsObjects) {
    assets.scene("S", {{"objects",
                        {obj("Keeper", kRecorder), obj("Gone", kRecorder, {obj("Child", kRecorder)}),
                         obj("Off", kRecorder, {obj("OffChild", kRecorder)}, false)}}});
    std::vector<std::vector<std::string>> ends;
    for (bool leave : {false, true}) {
        gLog.clear();
        br::EngineConfig cfg;
        cfg.assetsDir = assets.dir();
        cfg.logToStderr = false;
        cfg.leaveMemoryAtExit = leave;
        auto e = std::make_unique<br::Engine>(cfg);
        ASSERT_TRUE(e->loadSceneNow("S"));
        e->dontDestroyOnLoad(e->find("Keeper"));
        frames(*e, 2);
        gLog.clear();
        e.reset();
        ends.push_back(gLog);
    }
    EXPECT_EQ(ends[0], (std::vector<std::string>{"Child.destroy", "Gone.destroy", "Keeper.destroy"}));
    EXPECT_EQ(ends[1], ends[0]);
}

TEST_F(EngineTest, SceneChangeTakesEffectAtTheEndOfTheFrame) {
    assets.scene("S", {{"objects", {obj("A", kRecorder)}}});
    assets.scene("T", {{"objects", {obj("B", kRecorder)}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    gLog.clear();
    e->loadScene("T");
    EXPECT_EQ(e->sceneName(), "S");
    frames(*e, 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.update", "A.late", "A.gui", "A.destroy", "B.awake"}));
    EXPECT_EQ(e->sceneName(), "T");
}

TEST_F(EngineTest, LoadingANameThatIsNotASceneLeavesTheCurrentSceneWithALogLine) {
    assets.scene("S", {{"objects", {obj("A")}}});
    auto e = assets.engine();
    std::vector<std::string> logs;
    e->traceSink = [&](const std::string& ev, const nlohmann::json& f) {
        if (ev == "log") logs.push_back(f["text"]);
    };
    ASSERT_TRUE(e->loadSceneNow("S"));
    for (const std::string bad : {"NoSuchScene", "../scenes/S", "LEVEL1_1", ""}) {
        logs.clear();
        e->loadScene(bad);
        frames(*e, 1);
        EXPECT_EQ(e->sceneName(), "S") << bad;
        ASSERT_EQ(logs.size(), 1u) << bad;
        EXPECT_NE(logs[0].find("no such scene"), std::string::npos) << logs[0];
    }
    EXPECT_NE(e->find("A"), nullptr);
}

TEST_F(EngineTest, RandomRangeIsInclusiveAndRepeatsWithTheSeed) {
    br::Random r1(42), r2(42), r3(43);
    std::vector<int> seen(7, 0);
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r1.rangeInclusive(1, 5);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
        ++seen[v];
        EXPECT_EQ(v, r2.rangeInclusive(1, 5));
        differs |= v != r3.rangeInclusive(1, 5);
    }
    for (int v = 1; v <= 5; ++v) EXPECT_GT(seen[v], 300) << v;  // each end is reachable
    EXPECT_TRUE(differs);
    EXPECT_EQ(r1.rangeInclusive(3, 3), 3);
}

TEST_F(EngineTest, AnUnscaledTweenPlaysWhileTheGameIsPaused) {
    assets.scene("S", {{"objects", {obj("Page"), obj("World")}}});
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    frames(*e, 1);
    e->setTimeScale(0);
    br::TweenArgs page;
    page.time = 0.5;
    page.ease = br::Ease::Linear;
    page.unscaledTime = true;
    br::TweenArgs world = page;
    world.unscaledTime = false;
    e->tweens().to(*e->find("Page"), br::TweenKind::Scale, {0.0f, 0.0f, std::nullopt}, page);
    e->tweens().to(*e->find("World"), br::TweenKind::Scale, {0.0f, 0.0f, std::nullopt}, world);
    frames(*e, 31);
    EXPECT_EQ(e->find("Page")->transform().localScale(), glm::vec3(0, 0, 1));
    EXPECT_EQ(e->find("World")->transform().localScale(), glm::vec3(1, 1, 1));
}

// Typed look-ups answer as the language's own cast does for every registered class, asked again and
// again (the answer per class is kept), for the class itself, a base class and classes it is not.
TEST(ComponentLookupTest, TypedLookupsAgreeWithTheLanguageForEveryClass) {
    TestAssets assets;
    auto e = assets.engine();
    // Not in the scene: the components are only made, none of them wakes.
    auto holder = std::make_shared<br::GameObject>("Holder");
    for (const br::ClassInfo* info : br::Registry::instance().all()) {
        br::Component* c = holder->addComponent(info->name);
        ASSERT_NE(c, nullptr) << info->name;
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(br::componentAs<br::Collider>(c), dynamic_cast<br::Collider*>(c)) << info->name;
            EXPECT_EQ(br::componentAs<br::UIElement>(c), dynamic_cast<br::UIElement*>(c)) << info->name;
            EXPECT_EQ(br::componentAs<br::BoxCollider>(c), dynamic_cast<br::BoxCollider*>(c)) << info->name;
            EXPECT_EQ(br::componentAs<br::Rigidbody>(c), dynamic_cast<br::Rigidbody*>(c)) << info->name;
            EXPECT_EQ(br::componentAs<HookRecorder>(c), dynamic_cast<HookRecorder*>(c)) << info->name;
            EXPECT_EQ(br::componentAs<br::Component>(c), c) << info->name;
        }
    }
    // A base class finds the first of its kin in the object's order, and all of them.
    br::Collider* first = nullptr;
    size_t kin = 0;
    for (auto& c : holder->components())
        if (auto* col = dynamic_cast<br::Collider*>(c.get())) {
            if (!first) first = col;
            ++kin;
        }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(holder->getComponent<br::Collider>(), first);
    std::vector<br::Collider*> colliders;
    holder->getComponentsInChildren<br::Collider>(colliders, true);
    EXPECT_EQ(colliders.size(), kin);
}
