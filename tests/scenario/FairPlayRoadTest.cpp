// The rules at their edges, through the runner as a player (and an outside check) meets them:
// the buy dialog, balances and counters at the limit, a blink time of 0, an advertisement card
// over a running level.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "support/RunGame.h"
#include "support/TestAssets.h"

using brtest::readJson;
using brtest::runGame;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// Each test gets its own scratch folder, so balances and unlocks from one test can't leak into the
// next. The file names inside are fixed: a second play() in the same test would overwrite the
// script and the end snapshot, and would open the same progress store again.
class FairPlayRoadTest : public ::testing::Test {
protected:
    // The ads file has to exist before play() runs, because every run is pointed at it.
    void SetUp() override { brtest::writeQuietAds(dir.dir() + "/ads.json"); }
    // Writes the script, runs the game headless with a trace, and returns its status, output and
    // errors. The script is one JSON object per line, so each piece handed in must end with a
    // newline before the next is joined on.
    brtest::RunResult play(const std::string& script, double seconds, std::vector<std::string> extra = {}) {
        std::ofstream(dir.dir() + "/script.jsonl") << script;
        std::vector<std::string> args = {"--headless",   "--trace",
                                         "--prefs",      dir.dir() + "/progress.db",
                                         "--ads",        dir.dir() + "/ads.json",
                                         "--script",     dir.dir() + "/script.jsonl",
                                         "--dump",       dir.dir() + "/end.json",
                                         "--exit-after", std::to_string(seconds)};
        // The caller's options go after the common ones, for instance another assets folder or a
        // scene that ends the run early.
        args.insert(args.end(), extra.begin(), extra.end());
        return runGame(args);
    }
    // Builds one script line that takes a snapshot of the named objects at run time `at`. It goes
    // to path(name), so a test reads it back with the same short name; "end" is already taken by
    // the snapshot play() asks for.
    std::string dump(const std::string& name, double at, const std::vector<std::string>& objects) const {
        return "{\"at\": " + std::to_string(at) + ", \"dump\": \"" + path(name) +
               "\", \"objects\": " + nlohmann::json(objects).dump() + "}\n";
    }
    std::string path(const std::string& name) const { return dir.dir() + "/" + name + ".json"; }
    // An object recorded as null counts as inactive, so a false result can't tell a hidden object
    // from an absent one. Ask only for objects named in that snapshot's dump line, since a lookup
    // in const JSON needs the key to be present.
    static bool active(const nlohmann::json& snap, const std::string& object) {
        return !snap["objects"][object].is_null() && snap["objects"][object]["active"].get<bool>();
    }
    brtest::TestAssets dir;
};

// Bus selection with 10000 dollars, bus 2 shown and its confirm dialog open.
const std::string kDialogForBusTwo =
    "{\"at\": 0.5, \"prefs\": {\"Score\": 10000}}\n"
    "{\"at\": 1.5, \"load\": \"BusSelection\"}\n"
    "{\"at\": 3.5, \"press\": \"MenuGUI_FT.BtnNextTs\"}\n"
    "{\"at\": 3.7, \"press\": \"MenuGUI_FT.TruckselPlayBtn\"}\n";

}  // namespace

// Snapshots before and after the presses under the dialog show that nothing reacted; Yes comes
// only at 5.5, after the second one. The balance equals what the bus costs, so one purchase takes
// it from 10000 to exactly 0.
TEST_F(FairPlayRoadTest, TheBuyDialogIsModalAndYesBuysTheBusItWasOpenedFor) {
    const std::vector<std::string> seen = {"AreYouSure", "Bus2", "Bus3", "Bus5", "Buybtn1", "TruckPlayBtn"};
    const auto r =
        play(kDialogForBusTwo + dump("open", 4.2, seen) +
                 // Carousel, buy (play) and Back under the dialog: none of them may react.
                 "{\"at\": 4.3, \"press\": \"MenuGUI_FT.BtnNextTs\"}\n"
                 "{\"at\": 4.4, \"press\": \"MenuGUI_FT.BtnNextTs\"}\n"
                 "{\"at\": 4.5, \"press\": \"MenuGUI_FT.BtnNextTs\"}\n"
                 "{\"at\": 4.6, \"press\": \"MenuGUI_FT.BtnBackTs\"}\n"
                 "{\"at\": 4.7, \"press\": \"MenuGUI_FT.TruckselPlayBtn\"}\n"
                 "{\"at\": 4.8, \"press\": \"menubtns.Home\"}\n" +
                 dump("under", 5.3, seen) + "{\"at\": 5.5, \"press\": \"MenuGUI_FT.Areyousureyes\"}\n",
             6.5);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto open = readJson(path("open")), under = readJson(path("under")), end = readJson(path("end"));
    // Proves the dialog was already up at 4.2. Otherwise the presses from 4.3 on would test
    // nothing.
    EXPECT_TRUE(active(open, "AreYouSure"));
    EXPECT_EQ(under["scene"], "BusSelection");
    EXPECT_TRUE(active(under, "AreYouSure"));
    // Three presses forward and one back don't cancel out, so a carousel that had reacted would
    // have moved away from bus 2.
    EXPECT_TRUE(active(under, "Bus2"));
    EXPECT_FALSE(active(under, "Bus3"));
    EXPECT_FALSE(active(under, "Bus5"));
    EXPECT_EQ(end["scene"], "BusSelection");
    EXPECT_EQ(end["prefs"]["Score"], 0);
    EXPECT_EQ(end["prefs"]["truck2_83"], "true");
    for (const char* other : {"truck3_83", "truck4_83", "truck5_83"})
        EXPECT_EQ(end["prefs"][other], "false") << other;
    // The end snapshot holds only the last balance. The trace has every write, so a dip below zero
    // that was later corrected would show up here.
    for (auto& line : r.trace()) {
        if (line["event"] == "pref" && line["key"] == "Score") {
            EXPECT_GE(line["value"].get<int>(), 0) << line.dump();
        }
    }
}

// The dialog opens with enough money, then the script lowers the balance to 9999, one short of the
// 10000 needed. Yes must therefore look at the balance when it is pressed, not rely on the check
// made at opening.
TEST_F(FairPlayRoadTest, YesAfterTheBalanceFellUnderThePriceShowsTheBannerAndBuysNothing) {
    const auto r = play(kDialogForBusTwo +
                            "{\"at\": 4.2, \"prefs\": {\"Score\": 9999}}\n"
                            "{\"at\": 4.4, \"press\": \"MenuGUI_FT.Areyousureyes\"}\n" +
                            dump("banner", 5.0, {"NotEnoughMoney", "AreYouSure", "Buybtn1"}),
                        6.0);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto banner = readJson(path("banner")), end = readJson(path("end"));
    // The banner is judged by its scale, not its active flag: a first component above 0 means it
    // is showing.
    EXPECT_GT(banner["objects"]["NotEnoughMoney"]["scale"][0].get<double>(), 0.0);
    EXPECT_FALSE(active(banner, "AreYouSure"));
    EXPECT_TRUE(active(banner, "Buybtn1"));
    EXPECT_EQ(end["prefs"]["Score"], 9999);
    EXPECT_EQ(end["prefs"]["truck2_83"], "false");
}

// The start leaves room for 647 more: 2147483000 + 1000 would be 2147484000, past the int limit of
// 2147483647. The first fare must stop at the limit and the second must stay there, without
// wrapping to a negative balance.
TEST_F(FairPlayRoadTest, AStopsFareAtTheLimitOfTheBalanceKeepsItAtTheLimit) {
    // The run ends on reaching levelcomplete; 600 s is only the ceiling for a drive that never
    // gets there.
    const auto r = play(
        "{\"at\": 0, \"prefs\": {\"CurrentLevel\": 1, \"Score\": 2147483000}}\n"
        "{\"at\": 1.5, \"load\": \"MainLevel\"}\n"
        "{\"at\": 2.5, \"autopilot\": true}\n",
        600, {"--exit-on-scene", "levelcomplete"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> scores;
    for (auto& line : r.trace())
        if (line["event"] == "pref" && line["key"] == "Score") scores.push_back(line["value"]);
    // The first entry is the script's own write at time 0. The second fare is still written,
    // although the value no longer changes.
    EXPECT_EQ(scores, (std::vector<int>{2147483000, kMax, kMax}));  // two stops, each paying 1000
    EXPECT_EQ(readJson(path("end"))["scene"], "levelcomplete");
}

// With the current level at the int maximum, adding one for the next level would overflow. The
// unlocked count must rise from 3 to the maximum and stop there, and the button must still lead to
// the level grid.
TEST_F(FairPlayRoadTest, NextAfterTheLastLevelNumberKeepsTheUnlockedCountAtTheLimit) {
    const auto r = play(
        "{\"at\": 0, \"prefs\": {\"CurrentLevel\": 2147483647, \"TotalLevelsUnlocked\": 3}}\n"
        "{\"at\": 1.5, \"load\": \"levelcomplete\"}\n"
        "{\"at\": 3.0, \"press\": \"Levelcomplete.nextLevel\"}\n",
        5.0);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto end = readJson(path("end"));
    EXPECT_EQ(end["prefs"]["TotalLevelsUnlocked"], kMax);
    EXPECT_EQ(end["scene"], "LevelSelection");
}

TEST_F(FairPlayRoadTest, AnArrowWithNoBlinkTimeNeitherHangsTheGameNorBlinks) {
    // A separate folder for the small scene, so the assets don't mix with the script and snapshots
    // in `dir`. It must live until play() returns.
    brtest::TestAssets fixture;
    fixture.scene("Launch", nlohmann::json::parse(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "ZeroArrow", "components": [{"type": "arrowBlink", "blinkTime": 0}]},
      {"name": "BackwardsArrow", "components": [{"type": "arrowBlink", "blinkTime": -0.5}]},
      {"name": "GoodArrow", "components": [{"type": "arrowBlink", "blinkTime": 0.5}]}
    ]})"));
    const auto r = play("{\"at\": 1.5, \"exit\": true}\n", 10, {"--assets", fixture.dir()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto trace = r.trace();
    // The run must end at the script's exit at 1.5 s, not at the 10 s ceiling, which shows that
    // frames kept advancing despite the zero blink time.
    EXPECT_NEAR(readJson(path("end"))["runtime"].get<double>(), 1.5, 0.02);
    std::vector<std::string> refused;
    for (auto& line : trace)
        if (line["event"] == "log") {
            const std::string text = line["text"];
            if (text.find("blinkTime") != std::string::npos) refused.push_back(text);
        }
    // Only the zero and the negative time are refused; the arrow with 0.5 must add no message. The
    // count is asserted first because the next lines index both entries, in the order the arrows
    // stand in the scene.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("ZeroArrow"), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("BackwardsArrow"), std::string::npos) << refused[1];
}

TEST_F(FairPlayRoadTest, AnAdCardOverARunningLevelHoldsItsClockAndTrafficUntilItCloses) {
    const std::vector<std::string> seen = {"newsmoothfollow.timertext", "Car1", "HouseAdCard"};
    // A video asked for on the menu that nobody had ready: it comes late, over level 1 driving.
    const auto r = play(
        "{\"at\": 0, \"prefs\": {\"CurrentLevel\": 1}}\n"
        "{\"at\": 2.5, \"press\": \"menubtns.Play\"}\n"
        "{\"at\": 3.0, \"load\": \"MainLevel\"}\n"
        "{\"at\": 4.0, \"press\": \"helpnew.Helpbtn\"}\n"
        "{\"at\": 6.0, \"ads\": {\"video\": {\"ready\": true}}}\n" +
            dump("shown", 7.0, seen) + dump("later", 10.0, seen) +
            "{\"at\": 10.5, \"press\": \"AdClose\"}\n" + dump("closed", 13.0, seen),
        13.5);
    ASSERT_EQ(r.status, 0) << r.err;
    // A negative shownAt means the card hasn't been shown yet. Time scale changes before that,
    // such as the one when the help page closes at 4.0, are therefore not counted.
    double shownAt = -1, timescaleUnderCard = 0;
    for (auto& line : r.trace()) {
        if (line["event"] == "ad-net" && line["network"] == "video" && line["op"] == "show")
            shownAt = line["t"];
        if (line["event"] == "timescale" && shownAt >= 0 && line["t"].get<double>() < 10.5)
            ++timescaleUnderCard;
    }
    // The card can't come before the video is ready at 6.0, and it must be up before the first
    // snapshot at 7.0, or the comparisons below would include driving time.
    ASSERT_GT(shownAt, 6.0);
    ASSERT_LT(shownAt, 7.0);
    EXPECT_EQ(timescaleUnderCard, 0);  // the card holds the game without touching its time scale
    const auto shown = readJson(path("shown")), later = readJson(path("later")),
               closed = readJson(path("closed"));
    ASSERT_TRUE(active(shown, "HouseAdCard"));
    ASSERT_TRUE(active(later, "HouseAdCard"));
    ASSERT_TRUE(shown["objects"]["Car1"].is_object());
    // Three seconds of run time pass between these snapshots, yet game time, the timer text and
    // the car's position must be identical.
    EXPECT_EQ(later["time"], shown["time"]);
    EXPECT_EQ(later["objects"]["newsmoothfollow.timertext"]["text"],
              shown["objects"]["newsmoothfollow.timertext"]["text"]);
    EXPECT_EQ(later["objects"]["Car1"]["position"], shown["objects"]["Car1"]["position"]);
    EXPECT_EQ(later["timescale"], 1.0);
    // Closed at 10.5: the level goes on from where it stood.
    EXPECT_TRUE(closed["objects"]["HouseAdCard"].is_null());
    // The clock stands still until the close at 10.5, so by 13.0 it has gained 13.0 - 10.5 = 2.5
    // s. Had it run under the card, the gain since 10.0 would be 3 s, well outside the tolerance.
    EXPECT_NEAR(closed["time"].get<double>() - later["time"].get<double>(), 2.5, 0.05);
    EXPECT_NE(closed["objects"]["newsmoothfollow.timertext"]["text"],
              later["objects"]["newsmoothfollow.timertext"]["text"]);
    EXPECT_NE(closed["objects"]["Car1"]["position"], later["objects"]["Car1"]["position"]);
}

TEST_F(FairPlayRoadTest, ACardOverThePausePageLeavesTheGamePausedWhenItCloses) {
    const auto r = play(
        "{\"at\": 0, \"prefs\": {\"CurrentLevel\": 2}}\n"
        "{\"at\": 1.5, \"load\": \"MainLevel\"}\n"
        "{\"at\": 4.0, \"ads\": {\"C\": {\"ready\": true}}}\n"
        "{\"at\": 4.5, \"press\": \"Pause\"}\n" +
            dump("shown", 5.0, {"HouseAdCard"}) + "{\"at\": 6.5, \"press\": \"AdClose\"}\n" +
            dump("closed", 7.0, {"HouseAdCard"}),
        7.5);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<double> scales;
    bool shownC = false;
    for (auto& line : r.trace()) {
        if (line["event"] == "timescale") scales.push_back(line["value"]);
        shownC = shownC || (line["event"] == "ad" && line["placement"] == "pause" && line["shown"] == "C");
    }
    EXPECT_TRUE(shownC);
    // The whole list is compared, so a 1.0 written when the card closes, or a second 0.0, would
    // fail even if the final value were right.
    EXPECT_EQ(scales, (std::vector<double>{0.0}));  // the pause only: the card neither sets nor restores it
    EXPECT_TRUE(active(readJson(path("shown")), "HouseAdCard"));
    EXPECT_TRUE(readJson(path("closed"))["objects"]["HouseAdCard"].is_null());
    const auto end = readJson(path("end"));
    EXPECT_EQ(end["timescale"], 0.0);
    EXPECT_EQ(end["scene"], "MainLevel");
}
