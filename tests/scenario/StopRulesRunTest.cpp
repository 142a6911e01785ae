// The rules of serving stops, through the runner as a player meets them on level 1: the end of the
// route finishes only a level whose stops were all served; a served stop shows its fare, number
// and marks rising from it; under the "Park" rule a bus that runs through a box is told to slow
// down and is not served; level complete tells what this attempt served and earned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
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

    // Level 1 from a fresh store, driven by the built-in driver from 3 s on with the fields of
    // `driver` (or by `setup` alone when it is "none"); `setup` holds more script lines (JSON),
    // `dumps` the run times of snapshots named "atT.json".
    brtest::RunResult play(const std::string& driver, const std::vector<double>& dumps, double seconds,
                           const std::string& setup = "") {
        std::ostringstream s;
        s << R"({"at": 0, "prefs": {"CurrentLevel": 1, "Score": 500}})"
          << "\n"
          << setup << R"({"at": 1.5, "load": "MainLevel"})"
          << "\n"
          << R"({"at": 2.5, "press": "HelpPlay"})"
          << "\n"
          << (driver == "none" ? "" : R"({"at": 3, "autopilot": true)" + driver + "}\n");
        for (double t : dumps)
            s << R"({"at": )" << t << R"(, "dump": ")" << snapshotPath(t)
              << R"(", "objects": ["truck5", "Destination", "BusStop_1", "BusStop_2", "StopRise", )"
              << R"("StopFare", "StopNumber", "StopMarks", "StopWords", "StopWordsText", "stopsServed", )"
              << R"("dollarsEarned"]})"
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

TEST_F(StopRulesRunTest, AServedStopShowsItsFareAndNumberRisingAndLevelCompleteTheAttempt) {
    const auto times = every(15, 90, 0.5);
    const auto r = play("", times, 91);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(sawScene(r, "levelcomplete"));
    const std::string marks[] = {"\xE2\x98\x85\xE2\x98\x86\xE2\x98\x86",
                                 "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x86",
                                 "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"};
    for (int stop : {1, 2}) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        std::vector<json> shown;  // the snapshots that show this stop's fare rising
        bool before = true;
        for (double t : times) {
            const json s = snapshot(t);
            if (s["scene"] != "MainLevel") break;
            const int served = s["state"]["JControlledCar.StopsReached"];
            if (served < stop) {
                EXPECT_FALSE(active(s, "StopRise") && served == stop - 1 && stop == 1)
                    << "shown before " << t;
                continue;
            }
            if (served > stop) break;
            if (before) {
                EXPECT_TRUE(active(s, "StopRise")) << "not shown at once, " << t << " s";
            }
            before = false;
            if (active(s, "StopRise")) shown.push_back(s);
        }
        ASSERT_GE(shown.size(), 3u);
        EXPECT_LE(shown.size(), 6u) << "the fare stays too long over the stop";
        for (size_t i = 0; i < shown.size(); ++i) {
            const json& o = shown[i]["objects"];
            EXPECT_EQ(o["StopFare"]["text"], "+$1000");
            EXPECT_EQ(o["StopNumber"]["text"], "STOP " + std::to_string(stop));
            EXPECT_NE(std::find(std::begin(marks), std::end(marks), o["StopMarks"]["text"]), std::end(marks));
            if (i > 0) {
                EXPECT_GT(o["StopRise"]["position"][1], shown[i - 1]["objects"]["StopRise"]["position"][1]);
            }
        }
    }
    // Level complete, once its figures are shown: both stops of both served, the two fares earned.
    bool seen = false;
    double since = -1;
    for (double t : times) {
        const json s = snapshot(t);
        if (s["scene"] != "levelcomplete") continue;
        if (since < 0) since = t;
        if (t - since < 1.5) continue;
        seen = true;
        EXPECT_TRUE(active(s, "stopsServed"));
        EXPECT_EQ(s["objects"]["stopsServed"]["text"].get<std::string>().substr(0, 3), "2/2");
        EXPECT_EQ(s["objects"]["dollarsEarned"]["text"], "2000");
        EXPECT_EQ(s["prefs"]["Score"], 2500);
    }
    EXPECT_TRUE(seen);
}

TEST_F(StopRulesRunTest, UnderTheParkRuleABusRunningThroughTheBoxIsToldToSlowDown) {
    // Full throttle from the start, straight through stop 1's box at some 40 km/h.
    const std::string fullThrottle = R"({"at": 3, "key": "Up", "down": true})"
                                     "\n";
    const auto times = every(14, 22, 0.5);
    for (const char* rule : {"Arrive", "Park"}) {
        SCOPED_TRACE(rule);
        const bool park = std::string(rule) == "Park";
        const std::string setup =
            std::string(R"({"at": 0.2, "prefs": {"Stops": ")") + rule + "\"}}\n" + fullThrottle;
        const auto r = play("none", times, 23, setup);
        ASSERT_EQ(r.status, 0) << r.err;
        bool told = false, inBox = false;
        int served = 0;
        for (double t : times) {
            const json s = snapshot(t);
            served = std::max(served, s["state"]["JControlledCar.StopsReached"].get<int>());
            inBox = inBox ||
                    ground(s["objects"]["truck5"]["position"], s["objects"]["BusStop_1"]["position"]) < 3;
            if (active(s, "StopWords")) {
                told = true;
                EXPECT_EQ(s["objects"]["StopWordsText"]["text"], "Slow down");
            }
            if (active(s, "StopRise")) {
                EXPECT_EQ(s["objects"]["StopMarks"]["text"], "\xE2\x98\x85\xE2\x98\x86\xE2\x98\x86")
                    << "a stop at speed is one mark";
            }
        }
        EXPECT_TRUE(inBox);
        EXPECT_EQ(served, park ? 0 : 1);
        EXPECT_EQ(told, park);
    }
}

TEST_F(StopRulesRunTest, UnderTheParkRuleABusStandingInTheBoxIsServed) {
    // The built-in driver creeps into the box and is served once it is down to walking pace.
    const auto times = every(20, 40, 0.5);
    const auto r = play("", times, 41,
                        R"({"at": 0.2, "prefs": {"Stops": "Park"}})"
                        "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    bool rated = false;
    for (double t : times) {
        const json s = snapshot(t);
        if (!active(s, "StopRise")) continue;
        rated = true;
        EXPECT_EQ(s["state"]["JControlledCar.StopsReached"], 1);
        EXPECT_FALSE(s["objects"]["StopMarks"]["text"].get<std::string>().empty());
    }
    EXPECT_TRUE(rated) << "stop 1 was not served";
}

}  // namespace
