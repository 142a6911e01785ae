// Whole roads through the runner where an attempt must stay fair: a bus the game holds is driven
// by nothing, a failed level earns nothing, every attempt starts without crashes, and a level is
// frozen exactly while its help page is on screen (which costs no driving time).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "state/gameEnum.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr double kDumpEvery = 0.5;
constexpr const char* kBus = "truck5";  // the bus spawned when none was chosen

// A script built line by line.
struct Script {
    std::ostringstream out;
    Script& at(double t, const json& action) {
        json line = action;
        line["at"] = t;
        out << line.dump() << "\n";
        return *this;
    }
    // The Up key held from `from` to `to`, let go for one frame every second: a player who keeps
    // pressing the gas again.
    Script& impatientUp(double from, double to) {
        at(from, {{"key", "Up"}, {"down", true}});
        for (double t = from + 1; t < to; t += 1) {
            at(t, {{"key", "Up"}, {"down", false}});
            at(t + 1.0 / 60, {{"key", "Up"}, {"down", true}});
        }
        return at(to, {{"key", "Up"}, {"down", false}});
    }
};

struct RoadRun {
    brtest::RunResult result;
    std::vector<json> dumps;  // one every kDumpEvery seconds, from kDumpEvery on
    json end;
    std::vector<json> trace;
    int prefWrites(const std::string& key) const {
        int n = 0;
        for (const auto& e : trace)
            if (e["event"] == "pref" && e["key"] == key) ++n;
        return n;
    }
};

glm::vec3 position(const json& dump, const std::string& object) {
    const json& p = dump["objects"][object]["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}
bool active(const json& dump, const std::string& object) {
    const json& o = dump["objects"][object];
    return !o.is_null() && o["active"].get<bool>();
}

class FairAttemptRoadTest : public ::testing::Test {
protected:
    void SetUp() override { brtest::writeQuietAds(dir.dir() + "/ads.json"); }

    // The shipped game with `extra` objects added to level 1 (a wall, a barrier, ...).
    std::string levelOneWith(const json& extra) {
        const fs::path real = BUSRIDE_ASSETS_DIR;
        const fs::path fx = fs::path(dir.dir()) / "assets";
        // Level 1's objects are in a file of their own; everything else is the shipped game's.
        fs::create_directories(fx / "scenes" / "MainLevel");
        fs::create_symlink(real / "resources", fx / "resources");
        fs::create_symlink(real / "catalog.json", fx / "catalog.json");
        for (const auto& f : fs::directory_iterator(real / "scenes"))
            if (f.path().filename() != "MainLevel")
                fs::create_symlink(f.path(), fx / "scenes" / f.path().filename());
        for (const auto& f : fs::directory_iterator(real / "scenes" / "MainLevel"))
            if (f.path().filename() != "Level1.json")
                fs::create_symlink(f.path(), fx / "scenes" / "MainLevel" / f.path().filename());
        std::ifstream in(real / "scenes" / "MainLevel" / "Level1.json");
        json level = json::parse(in);
        for (const json& o : extra) level["children"].push_back(o);
        std::ofstream(fx / "scenes" / "MainLevel" / "Level1.json") << level.dump();
        return fx.string();
    }

    // Runs the script, with a dump of `watch` every half second until `seconds`.
    RoadRun run(Script& script, double seconds, const std::vector<std::string>& watch,
                const std::string& assets = "", const std::string& exitOnScene = "") {
        static int counter = 0;
        const std::string tag = std::to_string(counter++);
        const int dumps = watch.empty() ? 0 : static_cast<int>(seconds / kDumpEvery);
        for (int i = 1; i < dumps; ++i)
            script.at(i * kDumpEvery, {{"dump", dir.dir() + "/d" + tag + "_" + std::to_string(i) + ".json"},
                                       {"objects", watch}});
        std::ofstream(dir.dir() + "/script" + tag + ".jsonl") << script.out.str();
        std::vector<std::string> args = {"--headless",   "--trace",
                                         "--prefs",      dir.dir() + "/progress" + tag + ".db",
                                         "--ads",        dir.dir() + "/ads.json",
                                         "--script",     dir.dir() + "/script" + tag + ".jsonl",
                                         "--exit-after", std::to_string(static_cast<int>(seconds)),
                                         "--dump",       dir.dir() + "/end" + tag + ".json"};
        if (!assets.empty()) args.insert(args.end(), {"--assets", assets});
        if (!exitOnScene.empty()) args.insert(args.end(), {"--exit-on-scene", exitOnScene});
        RoadRun r;
        r.result = brtest::runGame(args);
        r.trace = r.result.trace();
        for (int i = 1; i < dumps; ++i) {
            const std::string f = dir.dir() + "/d" + tag + "_" + std::to_string(i) + ".json";
            if (!fs::exists(f)) break;
            r.dumps.push_back(brtest::readJson(f));
        }
        r.end = brtest::readJson(dir.dir() + "/end" + tag + ".json");
        return r;
    }

    brtest::TestAssets dir;
};

// Level 1 loaded straight away: its help page holds it until the button.
Script levelOne(double helpAt = 2.0) {
    Script s;
    s.at(0, {{"prefs", {{"CurrentLevel", 1}}}}).at(1.5, {{"load", "MainLevel"}});
    s.at(helpAt, {{"press", "helpnew.Helpbtn"}});
    return s;
}

// Every half second in which the driving controls were hidden the whole time (after the first
// half second of a hold, in which the bus comes to a halt), the bus moved less than 0.25 m.
// Returns the number of such half seconds.
int expectStillWhileHeld(const RoadRun& r, const std::string& what) {
    int held = 0;
    for (size_t i = 2; i < r.dumps.size(); ++i) {
        const json &a = r.dumps[i - 2], &b = r.dumps[i - 1], &c = r.dumps[i];
        if (b["scene"] != "MainLevel" || c["scene"] != "MainLevel" || a["scene"] != "MainLevel") continue;
        if (active(a, "busControls") || active(b, "busControls") || active(c, "busControls")) continue;
        if (b["timescale"] == 0 || c["timescale"] == 0) continue;  // frozen: nothing can move anyway
        ++held;
        const float moved = glm::length(position(c, kBus) - position(b, kBus));
        if (moved >= 0.25f) {
            ADD_FAILURE() << what << ": the held bus moved " << moved
                          << " m in the half second before run time " << c["runtime"];
            break;
        }
    }
    return held;
}

TEST_F(FairAttemptRoadTest, AHeldBusIsDrivenByNothing) {
    struct Case {
        const char* what;
        int level;
        bool autopilot;
        bool pedal;
        int stops;
    } cases[] = {
        // Stop 1 of level 1 comes at about 16 s with the gas held.
        {"the Up key pressed again and again, at a stop", 1, false, false, 0},
        {"the gas pedal held through a stop", 1, false, true, 0},
        // Level 3: four stops, the fuel reminder and the refuelling.
        {"the built-in driver with the Up key pressed again and again", 3, true, false, 4},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(0, {{"prefs", {{"CurrentLevel", c.level}, {"Score", 0}}}}).at(1.5, {{"load", "MainLevel"}});
        if (c.level == 1) s.at(2.0, {{"press", "helpnew.Helpbtn"}});
        const double seconds = c.autopilot ? 400 : 40;
        if (c.autopilot) s.at(2.5, {{"autopilot", true}});
        if (c.pedal)
            s.at(2.5, {{"hold", "multitouch.GDrivee"}, {"seconds", 35}});
        else
            s.impatientUp(2.5, seconds - 1);
        const RoadRun r = run(s, seconds, {kBus, "busControls"}, "", c.autopilot ? "levelcomplete" : "");
        ASSERT_EQ(r.result.status, 0) << c.what << ": " << r.result.err;
        EXPECT_GE(expectStillWhileHeld(r, c.what), 12) << c.what << ": the bus was never held for long";
        if (c.autopilot) {
            EXPECT_EQ(r.end["scene"], "levelcomplete") << c.what;
            EXPECT_EQ(r.end["prefs"]["Score"], 1000 * c.stops) << c.what;
        } else {
            EXPECT_EQ(r.end["state"]["JControlledCar.StopsReached"], 1) << c.what;
        }
    }
}

TEST_F(FairAttemptRoadTest, AFailedLevelServesNoStopPaysNothingAndKeepsItsControlsHidden) {
    // The bus, gas held, crosses a closed-road trigger just before stop 1 of level 1 (its parking
    // zone is centred 120 m up the road); further on stands a wall it would crash into.
    const std::string assets = levelOneWith(json::parse(R"([
        {"name": "ObstacleTrig", "position": [1.75, 0, 104],
         "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 1.5, 0], "size": [14, 3, 1]}]},
        {"name": "Wall", "tag": "crashPoint", "position": [1.75, 0, 170],
         "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [6, 2, 0.5]}]}])"));
    Script s = levelOne();
    s.impatientUp(2.5, 44);
    const RoadRun r = run(s, 45, {kBus, "busControls", "levelfailpage"}, assets);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    size_t failedAt = 0;
    while (failedAt < r.dumps.size() && !active(r.dumps[failedAt], "levelfailpage")) ++failedAt;
    ASSERT_LT(failedAt + 6, r.dumps.size()) << "the level never failed";
    for (size_t i = failedAt; i < r.dumps.size(); ++i) {
        if (active(r.dumps[i], "levelfailpage") && !active(r.dumps[i], "busControls")) continue;
        ADD_FAILURE() << "the fail page went or the controls came back over it at run time "
                      << r.dumps[i]["runtime"];
        break;
    }
    const glm::vec3 halted = position(r.dumps[failedAt + 4], kBus);
    EXPECT_LT(glm::length(position(r.dumps.back(), kBus) - halted), 0.25f)
        << "the bus drove on behind the fail page";
    EXPECT_EQ(r.end["scene"], "MainLevel");
    EXPECT_EQ(r.end["state"]["JControlledCar.StopsReached"], 0);
    EXPECT_EQ(r.end["state"]["JControlledCar.crashPointsNum"], 0) << "a crash counted behind the fail page";
    EXPECT_EQ(r.prefWrites(gameEnum::myTotalDollars), 0) << "a fare was paid after the fail";
}

TEST_F(FairAttemptRoadTest, EveryAttemptStartsWithoutCrashes) {
    // A wall up the road to crash into, and an empty-tank barrier behind the spawn (its fail page
    // leaves the crash count as it is).
    const std::string assets = levelOneWith(json::parse(R"([
        {"name": "Wall", "tag": "crashPoint", "position": [1.75, 0, 40],
         "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [4, 2, 0.5]}]},
        {"name": "Barrier", "position": [1.75, 0, -1],
         "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [6, 2, 0.5]},
                        {"type": "PetrolEmptytag", "levelfail": "/levelfailpage"}]}])"));
    struct Case {
        const char* what;
        std::vector<std::pair<double, json>> leave;  // after the crashes, how the player starts again
        double checkAt;
    } cases[] = {
        {"Pause, then Retry",
         {{10.5, {{"press", "pausemenu.OnButtonClick:Pause"}}},
          {11, {{"press", "pausemenu.OnButtonClick:Retry"}}}},
         13},
        {"the fail page's Retry",
         {{9.5, {{"key", "Down"}, {"down", true}}},
          {26, {{"key", "Down"}, {"down", false}}},
          {27, {{"press", "pausemenu.OnButtonClick:Retry"}}}},
         29},
        {"Pause, Home, the career button and level 1 on the grid",
         {{10.5, {{"press", "pausemenu.OnButtonClick:Pause"}}},
          {11, {{"press", "pausemenu.OnButtonClick:Home"}}},
          {14, {{"press", "menubtns.Carrermode"}}},
          {17, {{"press", "Levelbtns.Level1"}}}},
         21},
    };
    for (const Case& c : cases) {
        Script s = levelOne();
        s.at(2.5, {{"key", "Up"}, {"down", true}}).at(9, {{"key", "Up"}, {"down", false}});
        for (const auto& [t, action] : c.leave) s.at(t, action);
        const RoadRun r = run(s, c.checkAt + 1, {"levelfailpage"}, assets);
        ASSERT_EQ(r.result.status, 0) << c.what << ": " << r.result.err;
        // Before leaving, the attempt had crashed, but not three times.
        const json& crashed = r.dumps[static_cast<size_t>(9.5 / kDumpEvery) - 1];
        EXPECT_GE(crashed["state"]["JControlledCar.crashPointsNum"], 1) << c.what;
        EXPECT_FALSE(active(crashed, "levelfailpage")) << c.what;
        int levelLoads = 0;
        for (const auto& e : r.trace)
            if (e["event"] == "scene" && e["name"] == "MainLevel") ++levelLoads;
        EXPECT_EQ(levelLoads, 2) << c.what << ": the level was not started again";
        EXPECT_EQ(r.end["scene"], "MainLevel") << c.what;
        EXPECT_EQ(r.end["state"]["JControlledCar.crashPointsNum"], 0) << c.what;
    }
}

TEST_F(FairAttemptRoadTest, ALevelIsFrozenExactlyWhileItsHelpPageIsShown) {
    const std::vector<std::string> watch = {"Help", "busControls", "Car1"};
    struct Case {
        const char* what;
        std::vector<std::pair<double, json>> road;  // from the launch to the level
        bool helpPage;
    } cases[] = {
        {"a fresh store, the career button and level 1",
         {{2, {{"press", "menubtns.Carrermode"}}}, {5, {{"press", "Levelbtns.Level1"}}}},
         true},
        {"theme 1 level 1 on the theme page, home from the bus selection, then level 5 on the grid",
         {{0, {{"prefs", {{"TotalLevelsUnlocked", 5}}}}},
          {2, {{"press", "menubtns.Carrermode"}}},
          {5, {{"press", "MenuPages.Show:ThemePage"}}},
          {6, {{"press", "Levelselection.Theme1Level1"}}},
          {8, {{"press", "menubtns.Home"}}},
          {10.5, {{"press", "menubtns.Carrermode"}}},
          {13, {{"press", "Levelbtns.Level5"}}}},
         false},
        {"theme 1 level 1 on the theme page, then DRIVE",
         {{2, {{"press", "menubtns.Carrermode"}}},
          {5, {{"press", "MenuPages.Show:ThemePage"}}},
          {6, {{"press", "Levelselection.Theme1Level1"}}},
          {8, {{"press", "MenuGUI_FT.TruckselPlayBtn"}}}},
         true},
    };
    for (const Case& c : cases) {
        Script s;
        for (const auto& [t, action] : c.road) s.at(t, action);
        const RoadRun r = run(s, 34, watch);
        ASSERT_EQ(r.result.status, 0) << c.what << ": " << r.result.err;
        // Some seconds into the level, and ten seconds later.
        const json& early = r.dumps[static_cast<size_t>(20 / kDumpEvery) - 1];
        const json& late = r.dumps[static_cast<size_t>(30 / kDumpEvery) - 1];
        for (const json* d : {&early, &late}) {
            ASSERT_EQ((*d)["scene"], "MainLevel") << c.what;
            EXPECT_EQ(active(*d, "Help"), c.helpPage) << c.what;
            EXPECT_EQ((*d)["timescale"], c.helpPage ? 0.0 : 1.0)
                << c.what
                << (c.helpPage ? ": the level ran behind its help page"
                               : ": frozen with no page to leave by");
            EXPECT_EQ(active(*d, "busControls"), !c.helpPage) << c.what;
        }
        if (c.helpPage) {
            EXPECT_EQ(late["state"]["newsmoothfollow.displaySeconds"], 0)
                << c.what << ": the clock ran behind the page";
            EXPECT_EQ(position(late, "Car1"), position(early, "Car1"))
                << c.what << ": traffic ran behind the page";
        }
    }
}

TEST_F(FairAttemptRoadTest, TheBackKeyOnTheHelpPageIsItsButton) {
    Script s;
    s.at(0, {{"prefs", {{"CurrentLevel", 1}}}}).at(1.5, {{"load", "MainLevel"}});
    s.at(4, {{"key", "Escape"}, {"down", true}}).at(4.1, {{"key", "Escape"}, {"down", false}});
    const RoadRun r = run(s, 7, {"Help", "busControls", "Pause"});
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const json& before = r.dumps[static_cast<size_t>(3.5 / kDumpEvery) - 1];
    EXPECT_EQ(before["timescale"], 0.0);
    EXPECT_TRUE(active(before, "Help"));
    const json& after = r.dumps.back();
    EXPECT_EQ(after["timescale"], 1.0);
    EXPECT_FALSE(active(after, "Help"));
    EXPECT_TRUE(active(after, "busControls"));
    EXPECT_TRUE(active(after, "Pause"));
}

TEST_F(FairAttemptRoadTest, ReadingTheHelpPageAddsNothingToTheBestTime) {
    std::vector<json> bests;
    for (double readSeconds : {0.5, 30.0}) {
        Script s = levelOne(2.0 + readSeconds);
        s.at(2.5 + readSeconds, {{"autopilot", true}});
        const RoadRun r = run(s, 300, {}, "", "levelcomplete");
        ASSERT_EQ(r.result.status, 0) << r.result.err;
        ASSERT_EQ(r.end["scene"], "levelcomplete");
        bests.push_back({r.end["prefs"][gameEnum::bestMinKey(1)], r.end["prefs"][gameEnum::bestSecKey(1)]});
    }
    EXPECT_EQ(bests[0], bests[1]) << "30 s of reading counted as driving time";
}

}  // namespace
