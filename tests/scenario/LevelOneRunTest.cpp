// Level 1 driven to its end through the runner, as an outside check would do it.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RunGame.h"
#include "support/TestAssets.h"

// The level is paid stop by stop, so both the final store and the order of the score writes are
// checked.
TEST(LevelOneRunTest, TheDriverFinishesLevelOneAndEarnsTwoStopsOfPay) {
    brtest::TestAssets dir;  // only for a scratch folder
    const std::string script = dir.dir() + "/level1.jsonl", dump = dir.dir() + "/end.json",
                      ads = dir.dir() + "/ads.json";
    std::ofstream(ads)
        << R"({"networks": {"A": {"ready": false, "loadSeconds": -1}, "B": {"ready": false, "loadSeconds": -1},
                             "C": {"ready": false, "loadSeconds": -1}, "video": {"ready": false, "loadSeconds": -1}}})";
    // A known starting score of 500 makes the pay readable as a difference: 500 + 2 * 1000 = 2500.
    std::ofstream(script) << "{\"at\": 0, \"prefs\": {\"CurrentLevel\": 1, \"Score\": 500}}\n"
                             "{\"at\": 1.5, \"load\": \"MainLevel\"}\n"
                             "{\"at\": 2.5, \"autopilot\": true}\n";
    // The run ends on the level-complete scene or after 600 s, whichever comes first. Status alone
    // does not tell which, so the scene in the final dump is checked as well.
    const auto r = brtest::runGame({"--headless", "--prefs", dir.dir() + "/progress.db", "--ads", ads,
                                    "--trace", "--script", script, "--exit-on-scene", "levelcomplete",
                                    "--exit-after", "600", "--dump", dump});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto end = brtest::readJson(dump);
    EXPECT_EQ(end["scene"], "levelcomplete");
    EXPECT_EQ(end["prefs"]["Score"], 2500);  // 1000 for each of the level's two stops
    std::vector<int> scores;
    bool levelLoaded = false;
    for (const auto& line : r.trace()) {
        if (line["event"] == "scene" && line["name"] == "MainLevel") levelLoaded = true;
        if (line["event"] == "pref" && line["key"] == "Score") scores.push_back(line["value"]);
    }
    EXPECT_TRUE(levelLoaded);
    // The first 500 is the script's own write. The exact list also fails if both stops were paid
    // in one step or a score was written twice, which the final 2500 would not show.
    EXPECT_EQ(scores, (std::vector<int>{500, 1500, 2500}));
}
