// The rules of serving stops, through the runner as a player meets them on level 1: the end of the
// route finishes only a level whose stops were all served; a served stop shows its fare, number
// and marks rising from it; under the "Park" rule a bus that runs through a box is told to slow
// down and is not served; level complete tells what this attempt served and earned.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

using nlohmann::json;

class StopRulesRunTest : public ::testing::Test {
protected:
    void SetUp() override { brtest::writeQuietAds(path("ads.json")); }
    std::string path(const std::string& name) const { return dir.dir() + "/" + name; }

    // Level 1 from a fresh store, driven by the built-in driver from 3 s on; `setup` holds more
    // script lines (JSON), `dumps` the run times of snapshots named "atT.json".
    brtest::RunResult play(const std::string& driver, const std::vector<double>& dumps, double seconds,
                           const std::string& setup = "") {
        std::ostringstream s;
        s << R"({"at": 0, "prefs": {"CurrentLevel": 1, "Score": 500}})"
          << "\n"
          << setup << R"({"at": 1.5, "load": "MainLevel"})"
          << "\n"
          << R"({"at": 2.5, "press": "HelpPlay"})"
          << "\n"
          << R"({"at": 3, "autopilot": true)" << driver << "}\n";
        for (double t : dumps)
            s << R"({"at": )" << t << R"(, "dump": ")" << snapshotPath(t)
              << R"(", "objects": ["truck5", "Destination", "BusStop_1", "BusStop_2", "StopRise", )"
              << R"("StopFare", "StopNumber", "StopMarks", "StopWords", "StopWordsText"]})"
              << "\n";
        std::ofstream(path("script.jsonl")) << s.str();
        return brtest::runGame({"--headless", "--trace", "--prefs", path("progress.db"), "--ads",
                                path("ads.json"), "--script", path("script.jsonl"), "--exit-after",
                                std::to_string(seconds)});
    }
    std::string snapshotPath(double t) const {
        return path("at" + std::to_string(std::lround(t * 10)) + ".json");
    }
    json snapshot(double t) const { return brtest::readJson(snapshotPath(t)); }
    static std::vector<double> every(double from, double to, double step) {
        std::vector<double> out;
        for (double t = from; t <= to + 1e-9; t += step) out.push_back(t);
        return out;
    }
    static bool active(const json& snap, const std::string& name) {
        return snap["objects"][name].is_object() && snap["objects"][name]["active"].get<bool>();
    }
    static double ground(const json& a, const json& b) {
        return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
    }
    static bool sawScene(const brtest::RunResult& r, const std::string& name) {
        for (const json& e : r.trace())
            if (e["event"] == "scene" && e["name"] == name) return true;
        return false;
    }
    brtest::TestAssets dir;
};

TEST_F(StopRulesRunTest, TheEndOfTheRouteWithAStopLeftFinishesNothing) {
    // Stop 1 served, stop 2 passed in the other lane, on to the end of the route.
    const auto times = every(80, 112, 1);
    const auto r = play(R"(, "pass": [2])", times, 115);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(sawScene(r, "levelcomplete")) << "the level completed with stop 2 not served";
    // Nothing but the fare of stop 1 is stored: no best time, no level counter, no unlock.
    bool inLevel = false;
    int fares = 0;
    for (const json& e : r.trace()) {
        if (e["event"] == "scene") inLevel = e["name"] == "MainLevel";
        if (!inLevel || e["event"] != "pref") continue;
        EXPECT_EQ(e["key"], "Score") << e.dump();
        ++fares;
    }
    EXPECT_EQ(fares, 1);
    bool told = false, arrived = false;
    for (double t : times) {
        const json s = snapshot(t);
        EXPECT_EQ(s["scene"], "MainLevel");
        EXPECT_EQ(s["state"]["JControlledCar.StopsReached"], 1);
        const bool there =
            ground(s["objects"]["truck5"]["position"], s["objects"]["Destination"]["position"]) < 12;
        arrived = arrived || there;
        if (active(s, "StopWords")) {
            told = true;
            EXPECT_EQ(s["objects"]["StopWordsText"]["text"], "Serve every stop first");
            EXPECT_TRUE(there) << "told at " << t << " s, away from the destination";
        }
    }
    EXPECT_TRUE(arrived) << "the driver never reached the end of the route";
    EXPECT_TRUE(told) << "the driver was never told why the level did not end";
    // And no run was kept as the level's best.
    const auto replay = brtest::runGame(
        {"--headless", "--prefs", path("progress.db"), "--ads", path("ads.json"), "--replay", "1"});
    EXPECT_EQ(replay.status, 2) << replay.err;
    EXPECT_NE(replay.err.find("holds no best run of level 1"), std::string::npos) << replay.err;
}

}  // namespace
