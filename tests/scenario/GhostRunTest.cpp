// The ghost through the game binary: a level driven once leaves its best run in the store; driven
// again the same way, the ghost of that run drives where the bus drives, the HUD shows a level gap
// at each stop, and the run itself (trace and snapshots) is the same with the ghost as without.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

constexpr int kLevel = 2;
constexpr double kDumpEvery = 2.0, kLastDump = 150.0;

struct Drive {
    brtest::RunResult result;
    std::vector<nlohmann::json> dumps;  // in time order; those after the run ended are missing
};

// Level 2 from the store in `prefs`, driven by the built-in driver as the digest runs do; `ghost` is
// written to the "Ghost" setting first when given.
Drive driveLevel(const std::string& dir, const std::string& name, const std::string& prefs,
                 const std::string& ghost) {
    std::ostringstream script;
    script << R"({"at": 0, "prefs": {"CurrentLevel": )" << kLevel << R"(, "Score": 700}})"
           << "\n";
    if (!ghost.empty())
        script << R"({"at": 0, "prefs": {"Ghost": ")" << ghost << R"("}})"
               << "\n";
    script << R"({"at": 1.5, "load": "MainLevel"})"
           << "\n"
           << R"({"at": 2.5, "autopilot": true})"
           << "\n";
    const int dumps = static_cast<int>(kLastDump / kDumpEvery);
    for (int i = 1; i <= dumps; ++i)
        script << R"({"at": )" << i * kDumpEvery << R"(, "dump": ")" << dir << "/" << name << i
               << R"(.json", "objects": ["truck5", "GhostBus", "GhostGap", "GhostGapText"]})"
               << "\n";
    std::ofstream(dir + "/" + name + ".jsonl") << script.str();
    Drive d;
    d.result = brtest::runGame({"--headless", "--trace", "--seed", "7", "--prefs", prefs, "--ads",
                                dir + "/ads.json", "--script", dir + "/" + name + ".jsonl", "--exit-on-scene",
                                "levelcomplete", "--exit-after", "400"});
    for (int i = 1; i <= dumps; ++i) {
        const std::string path = dir + "/" + name + std::to_string(i) + ".json";
        if (std::filesystem::exists(path)) d.dumps.push_back(brtest::readJson(path));
    }
    return d;
}

void copyStore(const std::string& from, const std::string& to) {
    for (const char* suffix : {"", "-wal", "-shm"})
        if (std::filesystem::exists(from + suffix))
            std::filesystem::copy_file(from + suffix, to + suffix,
                                       std::filesystem::copy_options::overwrite_existing);
}

// What the player's run did, without what only the ghost adds: the setting's own write and the
// ghost's objects.
std::string playersPart(const Drive& d) {
    std::string out;
    for (nlohmann::json e : d.result.trace()) {
        if (e["event"] == "pref" && e["key"] == "Ghost") e["value"] = "SETTING";
        out += e.dump() + "\n";
    }
    for (nlohmann::json s : d.dumps) {
        s["prefs"].erase("Ghost");
        for (const char* o : {"GhostBus", "GhostGap", "GhostGapText"}) s["objects"].erase(o);
        out += s.dump() + "\n";
    }
    return out;
}

glm::vec3 positionOf(const nlohmann::json& object) {
    const auto& p = object["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

}  // namespace

TEST(GhostRunTest, GhostOfTheBestRunDrivesItAgainAndChangesNothingOfThePlayersRun) {
    brtest::TestAssets scratch;
    const std::string dir = scratch.dir();
    brtest::writeQuietAds(dir + "/ads.json");

    const Drive first = driveLevel(dir, "first", dir + "/first.db", "");
    ASSERT_EQ(first.result.status, 0) << first.result.err;
    bool completed = false;
    for (auto& e : first.result.trace())
        completed = completed || (e["event"] == "scene" && e["name"] == "levelcomplete");
    ASSERT_TRUE(completed) << "the first run did not finish the level, so it left no best run";
    for (const auto& s : first.dumps)
        EXPECT_TRUE(s["objects"]["GhostBus"].is_null()) << "no ghost without a best run";

    copyStore(dir + "/first.db", dir + "/off.db");
    copyStore(dir + "/first.db", dir + "/on.db");
    const Drive off = driveLevel(dir, "off", dir + "/off.db", "Off");
    const Drive on = driveLevel(dir, "on", dir + "/on.db", "On");
    ASSERT_EQ(off.result.status, 0) << off.result.err;
    ASSERT_EQ(on.result.status, 0) << on.result.err;

    EXPECT_EQ(playersPart(on), playersPart(off)) << "the ghost changed the player's run";

    // The same drive again: the ghost, on the recorded poses, is where the bus is.
    size_t seen = 0, gaps = 0;
    for (const auto& s : on.dumps) {
        const auto& bus = s["objects"]["truck5"];
        const auto& ghost = s["objects"]["GhostBus"];
        if (bus.is_null() || ghost.is_null() || !bus["active"].get<bool>()) continue;
        ++seen;
        // Poses are taken every 0.1 s and the bus moves in physics steps of 0.02 s, so the ghost, smooth
        // between poses, strays a few centimetres from it; a frame out of step would be a few decimetres.
        // Held at a stop, the bus is pulled onto the stop's mark faster than poses are taken.
        const bool held = bus["drag"].get<float>() > 5.0f;
        EXPECT_LT(glm::distance(positionOf(bus), positionOf(ghost)), held ? 0.5f : 0.08f)
            << "at " << s["runtime"] << " s";
        const auto& gap = s["objects"]["GhostGap"];
        if (!gap.is_null() && gap["active"].get<bool>()) {
            ++gaps;
            EXPECT_EQ(s["objects"]["GhostGapText"]["text"], "0.0 s") << "at " << s["runtime"] << " s";
        }
    }
    EXPECT_GT(seen, 10u) << "the ghost was not seen beside the bus";
    EXPECT_GT(gaps, 0u) << "no gap was shown at a stop";
    for (const auto& s : off.dumps)
        EXPECT_TRUE(s["objects"]["GhostBus"].is_null()) << "a ghost with the setting off";
}
