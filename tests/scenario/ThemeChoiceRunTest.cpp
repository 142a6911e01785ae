// A level chosen on a theme page, through the runner as a player does it: only levels the player
// has reached can be chosen, and after the bus selection DRIVE starts the chosen level through the
// loading screen, with what the theme page wrote kept.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

using nlohmann::json;

class ThemeChoiceRunTest : public ::testing::Test {
protected:
    void SetUp() override { brtest::writeQuietAds(path("ads.json")); }
    std::string path(const std::string& name) const { return dir.dir() + "/" + name; }
    brtest::RunResult play(const std::string& prefs, const std::string& tile, bool drive = true) {
        std::ofstream(path("script.jsonl"))
            << R"({"at": 0.5, "prefs": )" << prefs << "}\n"
            << R"({"at": 2.5, "press": "menubtns.Carrermode"})"
            << "\n"
            << R"({"at": 5, "press": "MenuPages.Show:ThemePage"})"
            << "\n"
            << R"({"at": 6, "press": "Levelselection.selectthemenext"})"
            << "\n"
            << R"({"at": 6.5, "press": "Levelselection.)" << tile << "\"}\n"
            << (drive ? R"({"at": 9, "press": "MenuGUI_FT.TruckselPlayBtn"})" : "") << "\n";
        return brtest::runGame({"--headless", "--trace", "--prefs", path("progress.db"), "--ads",
                                path("ads.json"), "--script", path("script.jsonl"), "--dump",
                                path("end.json"), "--exit-after", "13"});
    }
    static std::vector<std::string> scenes(const brtest::RunResult& r) {
        std::vector<std::string> out;
        for (const json& e : r.trace())
            if (e["event"] == "scene") out.push_back(e["name"]);
        return out;
    }
    brtest::TestAssets dir;
};

TEST_F(ThemeChoiceRunTest, DriveStartsTheLevelChosenOnTheThemePage) {
    const auto r = play(R"({"TotalLevelsUnlocked": 7, "th2_83": 2})", "Theme2Level2");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"Launch",       "Menu",    "Loading",  "LevelSelection",
                                               "BusSelection", "Loading", "MainLevel"};
    EXPECT_EQ(scenes(r), expected);
    const json end = brtest::readJson(path("end.json"));
    EXPECT_EQ(end["prefs"]["CurrentLevel"], 7);
    EXPECT_EQ(end["state"]["JControlledCar.CurrentTheme"], 2);
    EXPECT_EQ(end["state"]["JControlledCar.CurrentThemeLevel"], 2);
    EXPECT_EQ(end["state"]["JControlledCar.CurrentLevelNew"], 7);
    EXPECT_EQ(end["state"]["JControlledCar.myLevelname"], "LEVEL2_2");
    EXPECT_EQ(end["state"]["JControlledCar.selectedbike"], "truck1");
}

TEST_F(ThemeChoiceRunTest, AnEmptyStoreOffersNoLevelOfALaterTheme) {
    // The first level of theme 2 is level 6: not reached on an empty store, so its tile is locked
    // and a tap leads nowhere.
    const auto r = play("{}", "Theme2Level1", false);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {"Launch", "Menu", "Loading", "LevelSelection"};
    EXPECT_EQ(scenes(r), expected);
    const json end = brtest::readJson(path("end.json"));
    EXPECT_FALSE(end["prefs"].contains("CurrentLevel"));
}

}  // namespace
