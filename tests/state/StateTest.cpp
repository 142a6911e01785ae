// Progress key names, the loading scene and the shared values of the game.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"
#include "platform/scene/Snapshot.h"
#include "state/Catalog.h"
#include "state/Loading.h"
#include "state/SceneNames.h"
#include "state/gameEnum.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

using brtest::frames;
using brtest::TestAssets;

TEST(GameEnumTest, HoldsTheFiftyKeyNames) {
    std::set<std::string> keys = {gameEnum::myTotalDollars,     gameEnum::LevelsUnlocked,
                                  gameEnum::LevelsUnlockedTh_1, gameEnum::LevelsUnlockedTh_2,
                                  gameEnum::LevelsUnlockedTh_3, gameEnum::LevelsUnlockedTh_4,
                                  gameEnum::Truck2UnLocked,     gameEnum::Truck3UnLocked,
                                  gameEnum::Truck4UnLocked,     gameEnum::Truck5UnLocked};
    for (int n = 1; n <= catalog::levels(); ++n) {
        keys.insert(gameEnum::bestMinKey(n));
        keys.insert(gameEnum::bestSecKey(n));
    }
    EXPECT_EQ(keys.size(), 10u + 2u * catalog::levels()) << "two keys share a name";  // 50 for 20 levels
    EXPECT_EQ(gameEnum::myTotalDollars, "Score");
    EXPECT_EQ(gameEnum::LevelsUnlocked, "00");
    EXPECT_EQ(gameEnum::themeKey(3), "th3_83");
    EXPECT_EQ(gameEnum::truckKey(5), "truck5_83");
    EXPECT_EQ(gameEnum::bestMinKey(7), "one7_7");
    EXPECT_EQ(gameEnum::bestSecKey(20), "onesec20_20");
    EXPECT_EQ(gameEnum::bestMinKey(13), "one13_13");
    // Outside the tables nothing is read.
    EXPECT_EQ(gameEnum::bestMinKey(0), "");
    EXPECT_EQ(gameEnum::bestSecKey(catalog::levels() + 1), "");
    EXPECT_EQ(gameEnum::truckKey(1), "");
    EXPECT_EQ(gameEnum::themeKey(5), "");
}

// The snapshot lists every shared value the game registers, under the name scripts use.
TEST(SharedStateTest, SnapshotListsEverySharedValueTheGameRegisters) {
    TestAssets assets;
    assets.scene("Launch", {{"objects", nlohmann::json::array()}});
    const std::string dump = assets.dir() + "/start.json";
    const auto r = brtest::runGame(
        {"--headless", "--assets", assets.dir(), "--prefs", ":memory:", "--exit-after", "0", "--dump", dump});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json state = brtest::readJson(dump)["state"];
    const auto registry = brtest::runGame({"--registry"});
    ASSERT_EQ(registry.status, 0) << registry.err;
    const nlohmann::json classes = nlohmann::json::parse(registry.out)["classes"];
    size_t listed = 0;
    for (auto& [cls, info] : classes.items())
        for (auto& shared : info["shared"]) {
            const std::string key =
                cls + "." +
                (shared.is_string() ? shared.get<std::string>() : shared["name"].get<std::string>());
            EXPECT_TRUE(state.contains(key)) << key;
            ++listed;
        }
    EXPECT_EQ(state.size(), listed) << "the snapshot lists values nobody registered";
    // A fresh process starts in career mode with nothing chosen.
    EXPECT_EQ(state["MenuGUI_FT.freeModeActivated"], false);
    EXPECT_EQ(state["JControlledCar.selectedbike"], nullptr);
}

namespace {
// A loading scene and a target, as the game has them.
void writeFlowScenes(const TestAssets& a) {
    // Of the three scenes only this one has a component, so once it is showing, any move to
    // another scene is the work of Loading.
    a.scene("Loading", {{"objects", {{{"name", "Loading"}, {"components", {{{"type", "Loading"}}}}}}}});
    a.scene("Target", {{"objects", {{{"name", "Arrived"}}}}});
    a.scene("Start", {{"objects", nlohmann::json::array()}});
}
}  // namespace

// Steps one frame at a time until the scene name changes, then compares the game time spent with 1
// s. One frame of slack is allowed because a change can only show at a frame boundary, plus 1e-9
// for rounding.
TEST(LoadingSceneTest, LoadsTheTargetOneSecondOfGameTimeAfterItIsAvailable) {
    TestAssets assets;
    writeFlowScenes(assets);
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("Start"));
    frames(*e, 1);
    scenes::loadThroughLoading("Target");
    frames(*e, 1);  // the change happens at the end of this frame
    ASSERT_EQ(e->sceneName(), "Loading");
    // The clock still stands at the frame that made the change, so one step is added to reach the
    // first frame that Loading itself runs.
    const double shownAt = e->time() + 1.0 / 60.0;  // game time of the loading scene's first frame
    int n = 0;
    // The cap of 600 frames, 10 s of game time, makes a load that never finishes fail the name
    // check below instead of hanging.
    while (e->sceneName() == "Loading" && n < 600) {
        frames(*e, 1);
        ++n;
    }
    EXPECT_EQ(e->sceneName(), "Target");
    // The target comes up right after the frame in which 1 s has passed.
    EXPECT_NEAR(e->time() - shownAt, 1.0, 1.0 / 60.0 + 1e-9);
    EXPECT_EQ(Loading::levelName, "Target");  // nothing clears it
}

// Freezes the clock during the wait, lets it run on to the target, then asks for a scene that
// writeFlowScenes never wrote.
TEST(LoadingSceneTest, WaitRunsOnGameTimeAndAnUnknownTargetKeepsWaiting) {
    TestAssets assets;
    writeFlowScenes(assets);
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("Start"));
    scenes::loadThroughLoading("Target");
    // The first frame ends with the change to Loading and the second is that scene's own first
    // frame, so the wait is under way before the clock is stopped.
    frames(*e, 2);
    ASSERT_EQ(e->sceneName(), "Loading");
    e->setTimeScale(0);
    // At normal speed 180 frames would be 3 s, well past the 1 s wait, so staying here shows that
    // the wait follows scaled time.
    frames(*e, 180);
    EXPECT_EQ(e->sceneName(), "Loading");  // a paused clock holds the final second
    e->setTimeScale(1);
    // One second takes 60 frames; the two more leave room for rounding and for the change at the
    // end of a frame.
    frames(*e, 62);
    EXPECT_EQ(e->sceneName(), "Target");

    scenes::loadThroughLoading("NotAScene");
    // 200 frames is about 3.3 s, so the 1 s wait is long over and only the unavailable target can
    // be holding the scene.
    frames(*e, 200);
    EXPECT_EQ(e->sceneName(), "Loading");
    EXPECT_EQ(Loading::levelName, "NotAScene");
}
