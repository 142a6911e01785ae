// Every level, chosen on the level grid as a player does, is driven to the end by the built-in
// driver without a crash: the run reaches the level-complete screen and the score grows by one
// fare per bus stop.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "level/LevelCharController.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

// The grid shows four levels a page and opens on the page of the newest unlocked level.
constexpr int kLevelsPerPage = 4;
constexpr int kPages = 5;
constexpr double kGameSecondsCap = 900;

struct LevelRun {
    brtest::RunResult result;
    double mainLevelAt = -1, completeAt = -1, autopilotAt = 0;
    long scoreBefore = 0, scoreAfter = 0;
    int currentLevel = 0;
    int crashSounds = 0;  // the bus hit a car, a cone or a barrier
};

class AllLevelsTest : public ::testing::TestWithParam<int> {
protected:
    LevelRun drive(int level) {
        brtest::writeQuietAds(dir.dir() + "/ads.json");

        std::ostringstream script;
        script << R"({"at": 0, "prefs": {"TotalLevelsUnlocked": 20}})"
               << "\n"
               << R"({"at": 1.5, "load": "LevelSelection"})"
               << "\n";
        double at = 3.5;
        const int page = (level - 1) / kLevelsPerPage + 1;
        for (int p = kPages; p > page;
             --p, at += 1.0)  // one slide at a time: an arrow works on a page at rest
            script << R"({"at": )" << at << R"(, "press": "Levelbtns.LeftArrow"})"
                   << "\n";
        script << R"({"at": )" << at << R"(, "press": "Levelbtns.Level)" << level << R"("})"
               << "\n";
        LevelRun run;
        run.autopilotAt = at + 2.5;  // after the loading screen's second
        script << R"({"at": )" << run.autopilotAt << R"(, "autopilot": true})"
               << "\n";
        std::ofstream(dir.dir() + "/script.jsonl") << script.str();

        run.result = brtest::runGame(
            {"--headless", "--trace", "--prefs", dir.dir() + "/progress.db", "--ads", dir.dir() + "/ads.json",
             "--script", dir.dir() + "/script.jsonl", "--exit-on-scene", "levelcomplete", "--exit-after",
             std::to_string(static_cast<int>(kGameSecondsCap)), "--dump", dir.dir() + "/end.json"});
        bool sawScore = false;
        for (auto& e : run.result.trace()) {
            if (e["event"] == "scene" && e["name"] == "MainLevel" && run.mainLevelAt < 0)
                run.mainLevelAt = e["t"];
            if (e["event"] == "scene" && e["name"] == "levelcomplete") run.completeAt = e["t"];
            if (e["event"] == "pref" && e["key"] == "CurrentLevel") run.currentLevel = e["value"];
            if (e["event"] == "sound" && e["action"] == "play" && e["object"] == "Sound_LF")
                ++run.crashSounds;
            if (e["event"] == "pref" && e["key"] == "Score" && e["value"].is_number_integer()) {
                const long v = e["value"];
                // The score before the drive is what the first write started from.
                if (!sawScore && run.mainLevelAt < 0) run.scoreBefore = v;
                sawScore = true;
                run.scoreAfter = v;
            }
        }
        return run;
    }
    brtest::TestAssets dir;
};

}  // namespace

TEST_P(AllLevelsTest, DriverFinishesTheLevelFromTheGrid) {
    const int level = GetParam();
    const LevelRun run = drive(level);
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.currentLevel, level) << "the grid started another level";
    ASSERT_GT(run.mainLevelAt, 0) << "the level scene never loaded";
    EXPECT_LT(run.mainLevelAt, run.autopilotAt) << "the driver was asked for before the level was there";
    ASSERT_GT(run.completeAt, 0) << "the level was not completed within " << kGameSecondsCap << " s";
    // Well inside the cap: a level that needs most of it is a level a player cannot enjoy.
    EXPECT_LT(run.completeAt - run.mainLevelAt, 0.6 * kGameSecondsCap);
    const int stops = LevelCharController::NumberOfBusStops[static_cast<size_t>(level - 1)];
    EXPECT_EQ(run.scoreAfter - run.scoreBefore, 1000L * stops);
    // Traffic keeps to its own lane and the obstacles stand off the route: a clean drive exists.
    EXPECT_EQ(run.crashSounds, 0);
    const auto end = brtest::readJson(dir.dir() + "/end.json");
    EXPECT_EQ(end["scene"], "levelcomplete");
}

INSTANTIATE_TEST_SUITE_P(Levels, AllLevelsTest, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
