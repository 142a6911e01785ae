// A level driven by the built-in driver repeats exactly: same seed, same script and a fresh store give the
// same trace and the same snapshots, byte for byte. Outside checks and replays rely on that.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LevelRun {
    int status = -1;
    std::string err, trace, setOff, midway, end;
};

// Level 3 from a store that holds only what the script writes: the driver sets off at 2.5 s, snapshots of
// the bus and the camera are taken then and at 20 s, the first stop pays at about 30 s, and the run ends at
// 40 s with a full snapshot.
LevelRun driveLevelThree(const std::string& dir, int index) {
    const std::string kObjects = R"(["truck5", "Main Camera"])";  // truck5: the bus of a fresh store
    const std::string tag = dir + "/run" + std::to_string(index), script = dir + "/level3.jsonl";
    std::ofstream(script) << "{\"at\": 0, \"prefs\": {\"CurrentLevel\": 3, \"Score\": 700}}\n"
                             "{\"at\": 1.5, \"load\": \"MainLevel\"}\n"
                             "{\"at\": 2.5, \"autopilot\": true}\n"
                             "{\"at\": 2.5, \"dump\": \"" +
                                 tag + "-off.json\", \"objects\": " + kObjects +
                                 "}\n"
                                 "{\"at\": 20, \"dump\": \"" +
                                 tag + "-mid.json\", \"objects\": " + kObjects + "}\n";
    const auto r = brtest::runGame({"--headless", "--seed", "42", "--prefs", tag + ".db", "--trace",
                                    "--script", script, "--exit-after", "40", "--dump", tag + "-end.json"});
    return {r.status,
            r.err,
            r.out,
            readFile(tag + "-off.json"),
            readFile(tag + "-mid.json"),
            readFile(tag + "-end.json")};
}

}  // namespace

TEST(DeterminismTest, LevelThreeDrivenTwiceWithTheSameSeedGivesTheSameTraceAndSnapshots) {
    brtest::TestAssets dir;  // a scratch folder
    const LevelRun a = driveLevelThree(dir.dir(), 0);
    const LevelRun b = driveLevelThree(dir.dir(), 1);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;

    // The runs must have done something worth comparing: the level was loaded and the bus was driven.
    bool levelLoaded = false, stopPaid = false;
    std::istringstream lines(a.trace);
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["event"] == "scene" && j["name"] == "MainLevel") levelLoaded = true;
        if (j["event"] == "pref" && j["key"] == "Score" && j["value"] == 1700) stopPaid = true;
    }
    ASSERT_TRUE(levelLoaded) << a.trace.substr(0, 2000);
    EXPECT_TRUE(stopPaid) << "the bus reached no stop: " << a.trace.substr(0, 4000);
    const auto setOff = nlohmann::json::parse(a.setOff), midway = nlohmann::json::parse(a.midway),
               end = nlohmann::json::parse(a.end);
    ASSERT_EQ(midway["scene"], "MainLevel");
    const auto& busThen = setOff["objects"]["truck5"];
    const auto& busNow = midway["objects"]["truck5"];
    ASSERT_TRUE(busThen.is_object() && busNow.is_object()) << midway["objects"].dump();
    const glm::vec3 from{busThen["position"][0], busThen["position"][1], busThen["position"][2]};
    const glm::vec3 to{busNow["position"][0], busNow["position"][1], busNow["position"][2]};
    EXPECT_GT(glm::distance(from, to), 20.0f) << "the driver did not take the bus anywhere";
    EXPECT_EQ(end["scene"], "MainLevel");
    EXPECT_EQ(end["prefs"]["CurrentLevel"], 3);

    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.setOff, b.setOff);
    EXPECT_EQ(a.midway, b.midway);
    EXPECT_EQ(a.end, b.end);
}
