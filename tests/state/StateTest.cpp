// Progress key names, the loading scene and the shared values of the game.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"
#include "platform/scene/Snapshot.h"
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
    for (int n = 1; n <= 20; ++n) {
        keys.insert(gameEnum::bestMinKey(n));
        keys.insert(gameEnum::bestSecKey(n));
    }
    EXPECT_EQ(keys.size(), 50u);
    EXPECT_EQ(gameEnum::myTotalDollars, "Score");
    EXPECT_EQ(gameEnum::LevelsUnlocked, "00");
    EXPECT_EQ(gameEnum::themeKey(3), "th3_83");
    EXPECT_EQ(gameEnum::truckKey(5), "truck5_83");
    EXPECT_EQ(gameEnum::bestMinKey(7), "one7_7");
    EXPECT_EQ(gameEnum::bestSecKey(20), "onesec20_20");
    EXPECT_EQ(gameEnum::bestMinKey(13), "one13_13");
    // Outside the tables nothing is read.
    EXPECT_EQ(gameEnum::bestMinKey(0), "");
    EXPECT_EQ(gameEnum::bestSecKey(21), "");
    EXPECT_EQ(gameEnum::truckKey(1), "");
    EXPECT_EQ(gameEnum::themeKey(5), "");
}

// The values the app starts with, seen from a fresh process (tests in this one change them).
TEST(SharedStateTest, SnapshotListsEveryValueWithItsInitialValue) {
    TestAssets assets;
    assets.scene("Launch", {{"objects", nlohmann::json::array()}});
    const std::string dump = assets.dir() + "/start.json";
    const auto r = brtest::runGame(
        {"--headless", "--assets", assets.dir(), "--prefs", ":memory:", "--exit-after", "0", "--dump", dump});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json state = brtest::readJson(dump)["state"];
    const std::pair<const char*, nlohmann::json> expected[] = {
        {"JControlledCar.camview", 0},
        {"JControlledCar.timeseconds", 0.0},
        {"JControlledCar.myLevelname", nullptr},
        {"JControlledCar.CurrentLevelNew", 100},
        {"JControlledCar.myTotalScore", 0},
        {"JControlledCar.CurrentTheme", 1},
        {"JControlledCar.CurrentThemeLevel", 1},
        {"JControlledCar.selectedbike", nullptr},
        {"JControlledCar.gamepause", false},
        {"JControlledCar.CubeCamara", nullptr},
        {"JControlledCar.levelfailpage", nullptr},
        {"JControlledCar.Is_PlayGUI", false},
        {"JControlledCar.started", false},
        {"JControlledCar.ispaused", false},
        {"JControlledCar.moveCamPos", 0.0},
        {"JControlledCar.mee", nullptr},
        {"JControlledCar.disableLoadDrag", false},
        {"JControlledCar.StopsReached", 0},
        {"JControlledCar.crashPointsNum", 0},
        {"multitouch.goForward", true},
        {"multitouch.deAccelG", false},
        {"steerworking.wheelAngle", 0.0},
        {"newsmoothfollow.displayMinutes", 0},
        {"newsmoothfollow.selectedtruck", nullptr},
        {"Loading.levelName", ""},
        {"MenuGUI_FT.freeModeActivated", false},
        {"MenuGUI_FT.Sound", false},
        {"Levelcomplete.unlocklevel", 0},
        {"Levelcomplete.levelcomplete", false},
        {"LevelsActivate.instance", nullptr},
        {"LevelCharController.NumberOfBusStops",
         nlohmann::json::array({2, 3, 4, 4, 4, 2, 3, 4, 4, 4, 3, 3, 3, 2, 4, 3, 3, 4, 3, 4})},
        {"LevelCharController.numberOfPersonsIntoBus", nlohmann::json::array({3, 2, 1, 0, 2})},
        {"LevelCharController.numberOfPersonsOutBus", nlohmann::json::array({1, 2, 2, 2, 0})},
        {"gameEnum.myTotalDollars", "Score"},
        {"gameEnum.bestLevel20Sec", "onesec20_20"},
    };
    for (auto& [key, value] : expected) {
        ASSERT_TRUE(state.contains(key)) << key;
        EXPECT_EQ(state[key], value) << key;
    }
}

namespace {
// A loading scene and a target, as the game has them.
void writeFlowScenes(const TestAssets& a) {
    a.scene("Loading", {{"objects", {{{"name", "Loading"}, {"components", {{{"type", "Loading"}}}}}}}});
    a.scene("Target", {{"objects", {{{"name", "Arrived"}}}}});
    a.scene("Start", {{"objects", nlohmann::json::array()}});
}
}  // namespace

TEST(LoadingSceneTest, LoadsTheTargetOneSecondOfGameTimeAfterItIsAvailable) {
    TestAssets assets;
    writeFlowScenes(assets);
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("Start"));
    frames(*e, 1);
    scenes::loadThroughLoading("Target");
    frames(*e, 1);  // the change happens at the end of this frame
    ASSERT_EQ(e->sceneName(), "Loading");
    const double shownAt = e->time() + 1.0 / 60.0;  // game time of the loading scene's first frame
    int n = 0;
    while (e->sceneName() == "Loading" && n < 600) {
        frames(*e, 1);
        ++n;
    }
    EXPECT_EQ(e->sceneName(), "Target");
    // The target comes up right after the frame in which 1 s has passed.
    EXPECT_NEAR(e->time() - shownAt, 1.0, 1.0 / 60.0 + 1e-9);
    EXPECT_EQ(Loading::levelName, "Target");  // nothing clears it
}

TEST(LoadingSceneTest, WaitRunsOnGameTimeAndAnUnknownTargetKeepsWaiting) {
    TestAssets assets;
    writeFlowScenes(assets);
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("Start"));
    scenes::loadThroughLoading("Target");
    frames(*e, 2);
    ASSERT_EQ(e->sceneName(), "Loading");
    e->setTimeScale(0);
    frames(*e, 180);
    EXPECT_EQ(e->sceneName(), "Loading");  // a paused clock holds the final second
    e->setTimeScale(1);
    frames(*e, 62);
    EXPECT_EQ(e->sceneName(), "Target");

    scenes::loadThroughLoading("NotAScene");
    frames(*e, 200);
    EXPECT_EQ(e->sceneName(), "Loading");
    EXPECT_EQ(Loading::levelName, "NotAScene");
}
