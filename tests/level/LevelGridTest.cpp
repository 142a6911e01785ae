// Every level, chosen on the level grid as a player does, is the level that starts. (Driving each level
// to its end is the level digests' run, tests/scenario/LevelDigestTest.cpp.)
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "state/Catalog.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

// The grid shows four levels a page and opens on the page of the newest unlocked level.
constexpr int kLevelsPerPage = catalog::kLevelsPerPage;
constexpr double kGameSecondsCap = 60;

struct LevelRun {
    brtest::RunResult result;
    double mainLevelAt = -1, chosenAt = 0;
    int currentLevel = 0;
};

class LevelGridTest : public ::testing::TestWithParam<int> {
protected:
    LevelRun drive(int level) {
        brtest::writeQuietAds(dir.dir() + "/ads.json");

        std::ostringstream script;
        script << R"({"at": 0, "prefs": {"TotalLevelsUnlocked": )" << catalog::levels() << "}}"
               << "\n"
               << R"({"at": 1.5, "load": "LevelSelection"})"
               << "\n";
        double at = 3.5;
        const int page = (level - 1) / kLevelsPerPage + 1;
        for (int p = catalog::pages(); p > page;
             --p, at += 1.0)  // one slide at a time: an arrow works on a page at rest
            script << R"({"at": )" << at << R"(, "press": "Levelbtns.LeftArrow"})"
                   << "\n";
        script << R"({"at": )" << at << R"(, "press": "Levelbtns.Level)" << level << R"("})"
               << "\n";
        LevelRun run;
        run.chosenAt = at;
        std::ofstream(dir.dir() + "/script.jsonl") << script.str();

        run.result = brtest::runGame(
            {"--headless", "--trace", "--prefs", dir.dir() + "/progress.db", "--ads", dir.dir() + "/ads.json",
             "--script", dir.dir() + "/script.jsonl", "--exit-on-scene", "MainLevel", "--exit-after",
             std::to_string(static_cast<int>(kGameSecondsCap)), "--dump", dir.dir() + "/end.json"});
        for (auto& e : run.result.trace()) {
            if (e["event"] == "scene" && e["name"] == "MainLevel" && run.mainLevelAt < 0)
                run.mainLevelAt = e["t"];
            if (e["event"] == "pref" && e["key"] == "CurrentLevel") run.currentLevel = e["value"];
        }
        return run;
    }
    brtest::TestAssets dir;
};

}  // namespace

TEST_P(LevelGridTest, TheGridStartsTheChosenLevel) {
    const int level = GetParam();
    const LevelRun run = drive(level);
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_GT(run.mainLevelAt, 0) << "the level scene never loaded";
    EXPECT_GT(run.mainLevelAt, run.chosenAt) << "the level came before it was chosen";
    EXPECT_EQ(run.currentLevel, level) << "the grid started another level";
    const auto end = brtest::readJson(dir.dir() + "/end.json");
    EXPECT_EQ(end["scene"], "MainLevel");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGridTest, ::testing::Range(1, catalog::levels() + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
