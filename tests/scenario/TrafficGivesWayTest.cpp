// Level 1 through the runner: the player swings the bus across into the oncoming lane and stands
// there. The oncoming car stops short of the bus instead of running into it; blocked for 10 s it
// is due to leave the level, but as it stands in full view it stays where it is (a car never
// vanishes in view); the other car and the traffic group stay too.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RunGame.h"
#include "support/TestAssets.h"

TEST(TrafficGivesWayTest, TheOncomingCarStopsShortOfAStandingBusAndIsThenRemovedAlone) {
    brtest::TestAssets dir;  // only for a scratch folder
    const std::string script = dir.dir() + "/traffic.jsonl";
    std::ofstream s(script);
    s << R"({"at": 0, "prefs": {"CurrentLevel": 1}}
{"at": 3, "load": "MainLevel"}
{"at": 4.5, "press": "helpnew.Helpbtn"}
{"at": 5, "key": "Up", "down": true}
{"at": 5, "key": "Left", "down": true}
{"at": 9.7, "key": "Left", "down": false}
{"at": 9.7, "key": "Right", "down": true}
{"at": 13.7, "key": "Right", "down": false}
{"at": 14, "key": "Up", "down": false}
{"at": 14, "key": "Space", "down": true}
)";
    const char* objects =
        R"(, "objects": ["truck5", "Car1", "Car1Slot", "Car2Slot", "TrafficLoop1", "Traffic"]})";
    for (int t : {18, 26, 34})
        s << R"({"at": )" << t << R"(, "dump": ")" << dir.dir() << "/d" << t << ".json\"" << objects << "\n";
    s.close();
    const auto r = brtest::runGame({"--headless", "--trace", "--prefs", dir.dir() + "/progress.db",
                                    "--script", script, "--exit-after", "35"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& line : r.trace())
        EXPECT_FALSE(line["event"] == "sound" && line["object"] == "Sound_LF" && line["action"] == "play")
            << "a crash at " << line["t"];

    const auto standing = brtest::readJson(dir.dir() + "/d18.json")["objects"];
    const auto frozen = brtest::readJson(dir.dir() + "/d26.json");
    const auto later = brtest::readJson(dir.dir() + "/d34.json");
    auto pos = [](const nlohmann::json& o) {
        return glm::vec3(o["position"][0], o["position"][1], o["position"][2]);
    };
    // The bus stands across the oncoming lane, ahead of the car.
    const glm::vec3 bus = pos(standing["truck5"]);
    ASSERT_LT(bus.x, 1.0f) << "the bus did not reach the oncoming lane";

    const auto& car = frozen["objects"]["Car1"];
    EXPECT_EQ(car["kinematic"], true) << "the car froze";
    EXPECT_GT(pos(car).z - bus.z, 6.0f) << "it stands short of the bus";
    EXPECT_LT(glm::length(pos(frozen["objects"]["truck5"]) - bus), 0.05f) << "the bus was not pushed";
    EXPECT_EQ(frozen["state"]["JControlledCar.crashPointsNum"], 0);
    EXPECT_EQ(frozen["objects"]["Car1Slot"]["active"], true);

    EXPECT_EQ(later["objects"]["Car1Slot"]["active"], true) << "taken out in full view";
    EXPECT_LT(glm::length(pos(later["objects"]["Car1"]) - pos(car)), 0.05f) << "it stays where it stood";
    for (const char* stays : {"Car2Slot", "TrafficLoop1", "Traffic"})
        EXPECT_EQ(later["objects"][stays]["active"], true) << stays;
    EXPECT_EQ(later["state"]["JControlledCar.crashPointsNum"], 0);
}
