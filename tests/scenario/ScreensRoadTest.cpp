// The menus through the runner, as a player (and an outside check) goes through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/RunGame.h"
#include "support/TestAssets.h"

using brtest::readJson;
using brtest::runGame;

namespace {

// Fixture that gives a test one scratch folder. The script, the ads file, the progress store and
// the dumps all live in it, so a test that calls play twice hands the same progress.db to both
// runs.
class ScreensRoadTest : public ::testing::Test {
protected:
    // The ads file has to be there before the first play, which passes its path to the runner.
    void SetUp() override { brtest::writeQuietAds(dir.dir() + "/ads.json"); }
    // Runs the game over `script`, one JSON object per line, and stops it after `seconds`. The
    // stream is a temporary, so the script is flushed and closed before the runner starts. Each
    // call writes script.jsonl and end.json under the same names: read what you need from end.json
    // before playing again.
    brtest::RunResult play(const std::string& script, double seconds) {
        std::ofstream(dir.dir() + "/script.jsonl") << script;
        return runGame({"--headless", "--trace", "--prefs", dir.dir() + "/progress.db", "--ads",
                        dir.dir() + "/ads.json", "--script", dir.dir() + "/script.jsonl", "--dump",
                        dir.dir() + "/end.json", "--exit-after", std::to_string(seconds)});
    }
    // Scene names in the order the trace gives them. Repeats are kept, so a road that passes
    // through Loading twice lists it twice and a test can compare the whole road.
    static std::vector<std::string> scenes(const brtest::RunResult& r) {
        std::vector<std::string> out;
        for (auto& line : r.trace())
            if (line["event"] == "scene") out.push_back(line["name"]);
        return out;
    }
    brtest::TestAssets dir;
};

}  // namespace

TEST_F(ScreensRoadTest, LaunchMenuGridLevelCompleteAndBackToTheGrid) {
    // The road depends on this scene file: with it, the press on Level2 leads on into MainLevel;
    // without it, the run stays at Loading until the script loads the next screen.
    const bool hasLevel = std::filesystem::exists(std::string(BUSRIDE_ASSETS_DIR) + "/scenes/MainLevel.json");
    std::string script =
        "{\"at\": 0.5, \"prefs\": {\"TotalLevelsUnlocked\": 3}}\n"
        "{\"at\": 2.5, \"press\": \"menubtns.Carrermode\"}\n"
        "{\"at\": 5.0, \"press\": \"Levelbtns.Level2\"}\n";
    // Nobody drives here: the script jumps to the level-complete screen. With a level scene the
    // jump waits until 8.0, 3 s after the tile press, so that MainLevel has been entered;
    // otherwise 1.5 s is enough.
    script += hasLevel ? "{\"at\": 8.0, \"load\": \"levelcomplete\"}\n"
                       : "{\"at\": 6.5, \"load\": \"levelcomplete\"}\n";
    script += "{\"at\": 10.0, \"press\": \"Levelcomplete.nextLevel\"}\n";
    const auto r = play(script, 12.5);
    ASSERT_EQ(r.status, 0) << r.err;
    // The full road has nine scenes with MainLevel and eight without it.
    std::vector<std::string> want = {"Launch", "Menu", "Loading", "LevelSelection", "Loading"};
    if (hasLevel) want.push_back("MainLevel");
    for (const char* s : {"levelcomplete", "Loading", "LevelSelection"}) want.push_back(s);
    EXPECT_EQ(scenes(r), want);
    const auto end = readJson(dir.dir() + "/end.json");
    EXPECT_EQ(end["scene"], "LevelSelection");
    EXPECT_EQ(end["prefs"]["CurrentLevel"], 2);
    EXPECT_EQ(end["prefs"]["TotalLevelsUnlocked"], 3);  // Next from level 2 of 3 opens nothing new
    EXPECT_EQ(end["prefs"]["one1_1"], 100);             // the level-complete screen made the records
    // Only the placement of the ad events counts here, not whether anything was shown.
    bool adAtLevel = false, adAtNext = false;
    for (auto& line : r.trace()) {
        if (line["event"] != "ad") continue;
        adAtLevel = adAtLevel || line["placement"] == "levelselection";
        adAtNext = adAtNext || line["placement"] == "levelcomplete";
    }
    EXPECT_TRUE(adAtLevel);
    EXPECT_TRUE(adAtNext);
}

TEST_F(ScreensRoadTest, MenuAndBusSelectionAreUsableSoonAfterOpening) {
    // The menu opens at 1 s; its play and career buttons are there 1.5 s later. The bus selection
    // screen's next and play buttons work within 2 s of opening.
    const auto r = play("{\"at\": 2.45, \"dump\": \"" + dir.dir() +
                            "/menu.json\", \"objects\": [\"menubtns.Play\"]}\n"
                            "{\"at\": 2.5, \"press\": \"menubtns.Play\"}\n"
                            "{\"at\": 5.0, \"load\": \"BusSelection\"}\n"
                            "{\"at\": 6.9, \"press\": \"MenuGUI_FT.BtnNextTs\"}\n"
                            "{\"at\": 6.95, \"press\": \"MenuGUI_FT.BtnBackTs\"}\n"
                            "{\"at\": 7.0, \"press\": \"MenuGUI_FT.TruckselPlayBtn\"}\n",
                        8.5);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto sc = scenes(r);
    // The checks below index the list without bounds checks, so a short road must stop the test
    // here. Six is the shortest full road: Launch, Menu, Loading, BusSelection, Loading,
    // LevelSelection.
    ASSERT_GE(sc.size(), 6u);
    EXPECT_EQ(sc[3], "BusSelection");  // through Loading after Play
    // Counted from the back, because the scripted load of BusSelection at 5.0 can put one more
    // entry in the middle of the list.
    EXPECT_EQ(sc[sc.size() - 2], "Loading");
    EXPECT_EQ(sc.back(), "LevelSelection");
    const auto end = readJson(dir.dir() + "/end.json");
    // Next at 6.9 and Back at 6.95 cancel out, so Play at 7.0 takes the bus the screen started
    // with.
    EXPECT_EQ(end["state"]["JControlledCar.selectedbike"], "truck1");
    EXPECT_EQ(end["state"]["Loading.levelName"], "LevelSelection");
}

// The press at 2.5 asks for a video while none is ready. The script makes one ready at 4.5, the
// dump at 4.9 catches its card, AdClose takes it away at 5.8, and Next is pressed at 6.0 on the
// screen below.
TEST_F(ScreensRoadTest, AVideoAskedForOnTheMenuShowsLaterAndThePlayerClosesIt) {
    const auto r = play(
        "{\"at\": 2.5, \"press\": \"menubtns.Play\"}\n"
        "{\"at\": 4.5, \"ads\": {\"video\": {\"ready\": true}}}\n"
        "{\"at\": 4.9, \"dump\": \"" +
            dir.dir() +
            "/card.json\", \"objects\": [\"HouseAdCard\"]}\n"
            "{\"at\": 5.8, \"press\": \"AdClose\"}\n"
            "{\"at\": 6.0, \"press\": \"MenuGUI_FT.BtnNextTs\"}\n",
        6.5);
    ASSERT_EQ(r.status, 0) << r.err;
    // Two kinds of event tell the story: "ad" is the game's answer to the request, here that it
    // waits for a video, and "ad-net" is the network really showing one.
    bool waited = false, shown = false;
    for (auto& line : r.trace()) {
        waited =
            waited || (line["event"] == "ad" && line["placement"] == "menu" && line["shown"] == "video-wait");
        shown = shown || (line["event"] == "ad-net" && line["network"] == "video" && line["op"] == "show");
    }
    EXPECT_TRUE(waited);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(readJson(dir.dir() + "/card.json")["objects"]["HouseAdCard"]["active"].get<bool>());
    const auto end = readJson(dir.dir() + "/end.json");
    EXPECT_EQ(end["scene"], "BusSelection");
}

// The bus drives straight ahead for 6 s, from 4.0 to 10.0. The yard is dumped at 11.0, between the
// pause at 10.5 and the press on Home at 11.5, so the dump shows the paused state.
TEST_F(ScreensRoadTest, DestructionYardBusKnocksCratesOverAndThePausePageLeadsHome) {
    const auto r = play(
        "{\"at\": 2.5, \"press\": \"menubtns.Distructionmode\"}\n"
        "{\"at\": 4.0, \"key\": \"Up\", \"down\": true}\n"
        "{\"at\": 10.0, \"key\": \"Up\", \"down\": false}\n"
        "{\"at\": 10.5, \"press\": \"Pause\"}\n"
        "{\"at\": 11.0, \"dump\": \"" +
            dir.dir() +
            "/yard.json\", \"objects\": [\"Score\", \"RacingBus\"]}\n"
            "{\"at\": 11.5, \"press\": \"GUI_Pause.Btn_Home\"}\n",
        12.5);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto sc = scenes(r);
    // The whole road is compared, so Home has to lead straight to Menu with no Loading between.
    EXPECT_EQ(sc, (std::vector<std::string>{"Launch", "Menu", "Loading", "Racing", "Menu"}));
    const auto yard = readJson(dir.dir() + "/yard.json");
    EXPECT_EQ(yard["timescale"], 0.0);
    const std::string score = yard["objects"]["Score"]["text"];
    // Needed beside the next check, which would also pass on a text without this label.
    EXPECT_NE(score.find("KNOCKED OVER"), std::string::npos);
    // The two spaces before the 0 tie it to the start of the number: a count of 10 reads "  10 "
    // and does not match.
    EXPECT_EQ(score.find("KNOCKED OVER  0 "), std::string::npos) << score;  // the bus hit something
    // Leaving by Home skips Resume, so this road too must set the time scale back from 0 to 1.
    EXPECT_EQ(readJson(dir.dir() + "/end.json")["timescale"], 1.0);
}

TEST_F(ScreensRoadTest, ATapOnALockedTileShakesItAndKnocks) {
    // Grid level 3 and theme level 3 are locked: a tap shakes the tile from its place and back,
    // plays the knock from it, and starts nothing.
    struct Case {
        // `tile` is the name pressed, the object dumped and the object expected to play the sound.
        const char* what;
        std::string reach;  // script lines up to the grid or theme page
        const char* tile;
    } cases[] = {
        {"grid", "{\"at\": 2.5, \"press\": \"menubtns.Carrermode\"}\n", "Level3"},
        {"themes",
         "{\"at\": 2.5, \"press\": \"menubtns.Carrermode\"}\n"
         "{\"at\": 4.5, \"press\": \"MenuPages.Show:ThemePage\"}\n",
         "Theme1Level3"},
    };
    // Both cases use the same folder, and the second overwrites the first one's dumps, so each
    // case reads its files before the next begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tile = c.tile;
        const auto dump = [&](double at, const char* file) {
            return "{\"at\": " + std::to_string(at) + ", \"dump\": \"" + dir.dir() + "/" + file +
                   "\", \"objects\": [\"" + tile + "\"]}\n";
        };
        // With two levels unlocked, level 3 is the first locked one. The dumps are taken 0.1 s
        // before the press, 0.1 s after it and 1 s after it.
        const auto r = play("{\"at\": 0.5, \"prefs\": {\"TotalLevelsUnlocked\": 2}}\n" + c.reach +
                                dump(5.9, "rest.json") + "{\"at\": 6.0, \"press\": \"" + tile + "\"}\n" +
                                dump(6.1, "shaking.json") + dump(7.0, "after.json"),
                            7.5);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto x = [&](const char* file) {
            return readJson(dir.dir() + "/" + file)["objects"][tile]["localPosition"][0].get<double>();
        };
        // The distance is taken without its sign, since the tile may be on either side of its
        // place at that moment.
        EXPECT_GT(std::abs(x("shaking.json") - x("rest.json")), 1.0) << "the tile did not shake";
        EXPECT_NEAR(x("after.json"), x("rest.json"), 1e-3) << "the tile did not come back to its place";
        bool knocked = false;
        // The sound must come from the tile itself; one played by another object does not count.
        for (auto& line : r.trace())
            knocked =
                knocked || (line["event"] == "sound" && line["object"] == tile && line["action"] == "play");
        EXPECT_TRUE(knocked);
        const auto end = readJson(dir.dir() + "/end.json");
        EXPECT_EQ(end["scene"], "LevelSelection");
        // The script sets no CurrentLevel, so the key would be there only if the tap had chosen a
        // level.
        EXPECT_FALSE(end["prefs"].contains("CurrentLevel"));
    }
}

TEST_F(ScreensRoadTest, ThePausePageSwitchesTheSoundAsTheMenuDoes) {
    ASSERT_TRUE(std::filesystem::exists(std::string(BUSRIDE_ASSETS_DIR) + "/scenes/MainLevel.json"))
        << "the committed level scene is missing";
    // `action` is the rest of the JSON object without its braces, for example "focus": false, and
    // may hold several members.
    const auto at = [&](double t, const std::string& action) {
        return "{\"at\": " + std::to_string(t) + ", " + action + "}\n";
    };
    const auto dump = [&](double t, const char* file) {
        return at(t, "\"dump\": \"" + dir.dir() + "/" + file + "\", \"objects\": [\"SoundButton\"]");
    };
    // The switch is pressed while the level is paused, then checked at 4.6 on the pause page, at
    // 5.5 in play and at 9.0 on the menu. Home is on the pause page, hence the second pause at
    // 5.8.
    std::string script = at(0, "\"prefs\": {\"CurrentLevel\": 2}") + at(1.5, "\"load\": \"MainLevel\"") +
                         at(4.0, "\"press\": \"Pause\"") +
                         at(4.5, "\"press\": \"SoundOnOffCanvas.Musicon\"") + dump(4.6, "off.json") +
                         at(5.0, "\"press\": \"pausemenu.OnButtonClick:Resume\"") +
                         dump(5.5, "playing.json") + at(5.8, "\"press\": \"Pause\"") +
                         at(6.3, "\"press\": \"pausemenu.OnButtonClick:Home\"") + dump(9.0, "menu.json");
    const auto r = play(script, 9.5);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto off = readJson(dir.dir() + "/off.json");
    // The stored choice and the volume in force are separate values, so both are checked.
    EXPECT_EQ(off["prefs"]["Sound"], "Off");
    EXPECT_EQ(off["volume"], 0.0);
    // Resuming keeps it off, and the main menu's switch shows what the pause page chose.
    EXPECT_EQ(readJson(dir.dir() + "/playing.json")["volume"], 0.0);
    const auto menu = readJson(dir.dir() + "/menu.json");
    EXPECT_EQ(menu["scene"], "Menu");
    EXPECT_EQ(menu["prefs"]["Sound"], "Off");
    EXPECT_EQ(menu["objects"]["SoundButton"]["texture"], "MenuSoundOff");

    // And back on from the pause page.
    const auto r2 =
        play(at(0, "\"prefs\": {\"CurrentLevel\": 2, \"Sound\": \"Off\", \"OneTimeSoundCheck\": 1}") +
                 at(1.5, "\"load\": \"MainLevel\"") + at(4.0, "\"press\": \"Pause\"") +
                 at(4.5, "\"press\": \"SoundOnOffCanvas.Musicon\"") +
                 at(4.6, "\"dump\": \"" + dir.dir() + "/on.json\""),
             5.0);
    ASSERT_EQ(r2.status, 0) << r2.err;
    // This run sets Sound to Off in its own first line, so the press that switched the sound off
    // before must now switch it on.
    const auto on = readJson(dir.dir() + "/on.json");
    EXPECT_EQ(on["prefs"]["Sound"], "On");
    EXPECT_EQ(on["volume"], 1.0);
}

// Called away mid-level (the window left, the page hidden): the level pauses on its pause page without
// an advertisement and stays paused when the player is back; a level already held, or a menu, stays as it is.
TEST_F(ScreensRoadTest, BeingCalledAwayPausesALevelInPlayUntilThePlayerResumes) {
    if (!std::filesystem::exists(std::string(BUSRIDE_ASSETS_DIR) + "/scenes/MainLevel.json"))
        GTEST_SKIP() << "no level scene";
    const auto at = [&](double t, const std::string& action) {
        return "{\"at\": " + std::to_string(t) + ", " + action + "}\n";
    };
    // The pause page and the HUD's pause button are dumped together because one must be hidden
    // while the other shows.
    const auto dump = [&](double t, const char* file) {
        return at(t,
                  "\"dump\": \"" + dir.dir() + "/" + file + "\", \"objects\": [\"PausePanel\", \"Pause\"]");
    };
    // The first loss of focus, at 1.0, comes before the level is loaded. The one at 4.0 follows
    // with no return between them and must still pause the level. The one at 8.1 meets a level
    // that is already paused.
    const auto r =
        play(at(0, "\"prefs\": {\"CurrentLevel\": 2}") + at(1.0, "\"focus\": false") +
                 at(1.5, "\"load\": \"MainLevel\"") + dump(3.9, "playing.json") +
                 at(4.0, "\"focus\": false") + dump(4.5, "away.json") + at(5.0, "\"focus\": true") +
                 dump(8.0, "back.json") + at(8.1, "\"focus\": false") + dump(8.5, "again.json") +
                 at(9.0, "\"press\": \"pausemenu.OnButtonClick:Resume\"") + dump(9.5, "resumed.json"),
             10.0);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto playing = readJson(dir.dir() + "/playing.json");
    ASSERT_EQ(playing["scene"], "MainLevel");  // the menu was not changed by the first one
    EXPECT_EQ(playing["timescale"], 1.0);
    EXPECT_FALSE(playing["objects"]["PausePanel"]["active"]);
    const auto away = readJson(dir.dir() + "/away.json"), back = readJson(dir.dir() + "/back.json"),
               again = readJson(dir.dir() + "/again.json");
    for (const auto* s : {&away, &back, &again}) {
        EXPECT_EQ((*s)["timescale"], 0.0);
        EXPECT_TRUE((*s)["objects"]["PausePanel"]["active"]);
        EXPECT_FALSE((*s)["objects"]["Pause"]["active"]);
    }
    // Game time stood still from the pause on, also after the player came back.
    EXPECT_EQ(back["time"], away["time"]);
    // Exact equality is meant: a stopped clock adds nothing between 4.5 and 8.5, so there is no
    // rounding to allow for.
    EXPECT_EQ(again["time"], away["time"]);
    const auto resumed = readJson(dir.dir() + "/resumed.json");
    EXPECT_EQ(resumed["timescale"], 1.0);
    EXPECT_FALSE(resumed["objects"]["PausePanel"]["active"]);
    // A press on the pause button asks for an advertisement with this placement; the pause made by
    // losing focus must not.
    for (auto& line : r.trace()) EXPECT_FALSE(line["event"] == "ad" && line["placement"] == "pause") << line;

    // Level 1 waits on its help page: being called away there leaves the page as the way on.
    const auto r1 = play(at(0, "\"prefs\": {\"CurrentLevel\": 1}") + at(1.5, "\"load\": \"MainLevel\"") +
                             at(4.0, "\"focus\": false") + dump(4.5, "help.json") +
                             at(5.0, "\"press\": \"HelpPlay\"") + dump(5.5, "driving.json"),
                         6.0);
    ASSERT_EQ(r1.status, 0) << r1.err;
    const auto help = readJson(dir.dir() + "/help.json");
    EXPECT_FALSE(help["objects"]["PausePanel"]["active"]);
    // This script never presses Resume or gives the focus back, so HelpPlay alone must set the
    // level going.
    EXPECT_EQ(readJson(dir.dir() + "/driving.json")["timescale"], 1.0);
}
