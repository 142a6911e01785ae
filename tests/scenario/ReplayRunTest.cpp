// A level attempt recorded through the runner, then played again with --replay (or the replay
// action): from the level's load on, the replay's trace is the recorded run's, byte for byte.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/PrefsStore.h"
#include "replay/RunRecord.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

// Empty lines are dropped, so indices into the result count only lines with text.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// Gives trace.size() when the level was never loaded, so callers that start from it get an empty
// range. The search is on raw text and relies on the trace writing "event" directly before "name",
// without spaces.
size_t firstLevelLine(const std::vector<std::string>& trace) {
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].find(R"("event":"scene","name":"MainLevel")") != std::string::npos) return i;
    return trace.size();
}

// The trace from the level's load on.
std::vector<std::string> fromLevel(const std::vector<std::string>& trace) {
    return {trace.begin() + static_cast<long>(firstLevelLine(trace)), trace.end()};
}

// The recorded run from the level's load to the end of the frame that opened the level-complete screen.
std::vector<std::string> levelPart(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    // Stays -1 until the level-complete scene is met, then holds that scene's frame number.
    int64_t lastFrame = -1;
    for (size_t i = firstLevelLine(trace); i < trace.size(); ++i) {
        const auto j = nlohmann::json::parse(trace[i]);
        // Cuts by frame, not at the scene line itself: if the scene opens in frame 5000, later
        // lines of frame 5000 are kept and the first line of frame 5001 ends the part.
        if (lastFrame >= 0 && j["frame"].get<int64_t>() > lastFrame) break;
        if (j["event"] == "scene" && j["name"] == "levelcomplete") lastFrame = j["frame"];
        out.push_back(trace[i]);
    }
    return out;
}

// Binary mode keeps the bytes as they are on disk, which the comparison of store files needs.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stored best run's time of a level and bus, or -1 when there is none.
double storedSeconds(const std::string& db, const std::string& name, std::string* data = nullptr) {
    sqlite3* h = nullptr;
    double seconds = -1;
    // A store that cannot be opened, a missing table and a missing row all leave the result at -1,
    // so a caller's check for more than 0 covers each of them.
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT seconds, data FROM recordings WHERE name = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                seconds = sqlite3_column_double(st, 0);
                // The blob belongs to the statement and is gone once it is finalized, so it is
                // copied out here.
                if (data)
                    data->assign(static_cast<const char*>(sqlite3_column_blob(st, 1)),
                                 static_cast<size_t>(sqlite3_column_bytes(st, 1)));
            }
        }
        // Finalizing comes before closing, since sqlite3_close refuses a connection with open
        // statements. A null statement, left by a failed prepare, is accepted.
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return seconds;
}

class ReplayRunTest : public ::testing::Test {
protected:
    void SetUp() override { brtest::writeQuietAds(dir_.dir() + "/ads.json"); }
    std::string path(const std::string& name) const { return dir_.dir() + "/" + name; }

    // Plays a level from a fresh start of the game: progress at 0 s, the level at 1.5 s, then `drive`.
    brtest::RunResult record(int level, const std::string& drive, const std::string& store = "progress.db") {
        std::ofstream(path("record.jsonl"))
            << R"({"at": 0, "prefs": {"CurrentLevel": )" << level << R"(, "Score": 700}})"
            << "\n"
            << R"({"at": 1.5, "load": "MainLevel"})"
            << "\n"
            << drive;
        return brtest::runGame({"--headless", "--trace", "--seed", "7", "--prefs", path(store), "--ads",
                                path("ads.json"), "--script", path("record.jsonl"), "--exit-on-scene",
                                "levelcomplete", "--exit-after", "900"});
    }
    brtest::RunResult replay(int level, const std::string& store = "progress.db") {
        return brtest::runGame({"--headless", "--trace", "--prefs", path(store), "--ads", path("ads.json"),
                                "--replay", std::to_string(level)});
    }
    // Starts the game with one script line (a replay action) and no exit rule: the replay ends the run.
    brtest::RunResult replayAction(const std::string& line) {
        std::ofstream(path("replay.jsonl")) << line << "\n";
        return brtest::runGame({"--headless", "--trace", "--prefs", path("progress.db"), "--ads",
                                path("ads.json"), "--script", path("replay.jsonl")});
    }

    brtest::TestAssets dir_;  // a scratch folder
};

struct DriveCase {
    const char* name;
    int level;
    const char* drive;  // script lines after the level's load
};

TEST_F(ReplayRunTest, AReplayRepeatsTheRecordedRunByteForByte) {
    const DriveCase cases[] = {
        {"the built-in driver, level 3", 3,
         R"({"at": 2.5, "autopilot": true})"
         "\n"},
        {"keys, then the driver, level 2", 2,
         R"({"at": 2.0, "key": "Up", "down": true}
{"at": 3.0, "key": "Left", "down": true}
{"at": 3.3, "key": "Left", "down": false}
{"at": 4.5, "key": "Up", "down": false}
{"at": 5.0, "key": "Space", "down": true}
{"at": 5.2, "key": "Space", "down": false}
{"at": 6, "autopilot": true}
)"},
        {"touch on the pedal and the wheel, then the driver, night level 16", 16,
         R"({"at": 2.0, "hold": "multitouch.GDrivee", "seconds": 3}
{"at": 2.5, "drag": {"id": 1, "from": [184, 187], "to": [260, 200], "seconds": 1}}
{"at": 6, "autopilot": true}
)"},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("progress.db"));
        const auto recorded = record(c.level, c.drive);
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        const auto want = levelPart(lines(recorded.out));
        ASSERT_FALSE(want.empty());
        // The level-complete screen's frame ends the part (its own sounds start in that frame too).
        ASSERT_TRUE(std::any_of(want.begin(), want.end(), [](const std::string& l) {
            return l.find(R"("name":"levelcomplete")") != std::string::npos;
        })) << "the level was not finished";
        ASSERT_GT(storedSeconds(path("progress.db"), std::to_string(c.level) + "/truck5"), 0);

        const std::string before = readBytes(path("progress.db"));
        const auto played = replay(c.level);
        ASSERT_EQ(played.status, 0) << played.err;
        const auto got = lines(played.out);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(firstLevelLine(got), 0u);
        EXPECT_EQ(got.size(), want.size());
        for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
            ASSERT_EQ(got[i], want[i]) << "line " << i << " of the level";
        // The replay played on a copy of the store: the player's file is as it was.
        EXPECT_TRUE(readBytes(path("progress.db")) == before) << "the replay changed the store file";
    }
}

TEST_F(ReplayRunTest, TheReplayActionPlaysTheStoredRunFromTheMenu) {
    const auto recorded = record(3, R"({"at": 2.5, "autopilot": true})"
                                    "\n");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const auto want = levelPart(lines(recorded.out));

    const auto played = replayAction(R"({"at": 2, "replay": 3, "bus": "truck5"})");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(fromLevel(lines(played.out)), want);
}

TEST_F(ReplayRunTest, ASlowerFinishKeepsTheStoredRunAndAFasterOneReplacesIt) {
    // The level loads at 1.5 s in both, so the late driver starts 10.5 s into it and the early one
    // 1 s, which makes the late finish the slower one.
    const std::string late = R"({"at": 12, "autopilot": true})"
                             "\n",
                      early = R"({"at": 2.5, "autopilot": true})"
                              "\n";
    ASSERT_EQ(record(3, late).status, 0);
    std::string slow;
    const double slowSeconds = storedSeconds(path("progress.db"), "3/truck5", &slow);
    ASSERT_GT(slowSeconds, 0);

    ASSERT_EQ(record(3, early).status, 0);
    std::string fast;
    const double fastSeconds = storedSeconds(path("progress.db"), "3/truck5", &fast);
    EXPECT_LT(fastSeconds, slowSeconds);
    // The recorded data has to change along with the time, or the store would pair the new time
    // with the old run.
    EXPECT_NE(fast, slow);

    ASSERT_EQ(record(3, late).status, 0);
    std::string still;
    // Exact equality is right for these doubles: the row must be untouched, not merely close.
    EXPECT_EQ(storedSeconds(path("progress.db"), "3/truck5", &still), fastSeconds);
    EXPECT_EQ(still, fast);
}

// Networks that get ready while the game runs: B 4 s after its first load (at 4.2 s of a run), C never.
void writeLateAds(const std::string& path, bool bReadyAtStart) {
    nlohmann::json nets;
    for (const char* n : {"A", "C", "video"})
        nets[n] = {{"ready", false}, {"loadSeconds", -1}, {"showSeconds", 1}};
    nets["B"] = {{"ready", bReadyAtStart}, {"loadSeconds", 4}, {"showSeconds", 1}};
    std::ofstream(path) << nlohmann::json{{"networks", nets}}.dump();
}

TEST_F(ReplayRunTest, AdvertisementsAreAnsweredAsRecordedInBothRoadsOfAReplay) {
    struct Case {
        const char* what;
        bool bReadyAtStart;
        const char* drive;
    };
    const Case cases[] = {
        // Nothing is ready at the pause press; by the time a replay reaches it, B is.
        {"no network ready when recorded", false,
         R"({"at": 2.5, "press": "pausemenu.OnButtonClick:Pause"}
{"at": 3.0, "press": "pausemenu.OnButtonClick:Resume"}
{"at": 3.2, "autopilot": true}
)"},
        // B's card opens over the pause page and holds the game until the back key closes it.
        {"a card shown when recorded", true,
         R"({"at": 2.5, "press": "pausemenu.OnButtonClick:Pause"}
{"at": 4.0, "key": "Escape", "down": true}
{"at": 4.1, "key": "Escape", "down": false}
{"at": 4.5, "press": "pausemenu.OnButtonClick:Resume"}
{"at": 4.7, "autopilot": true}
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path("progress.db"));
        writeLateAds(path("ads.json"), c.bReadyAtStart);
        const auto recorded = record(3, c.drive);
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        const auto want = levelPart(lines(recorded.out));
        ASSERT_FALSE(want.empty());
        ASSERT_TRUE(std::any_of(want.begin(), want.end(), [](const std::string& l) {
            return l.find(R"("name":"levelcomplete")") != std::string::npos;
        })) << "the level was not finished";
        bool asked = false;
        for (const std::string& l : want)
            asked = asked || l.find(R"("placement":"pause")") != std::string::npos;
        ASSERT_TRUE(asked) << "the run made no request";

        // --replay: no start scene, so no ad wrapper.
        const auto direct = replay(3);
        ASSERT_EQ(direct.status, 0) << direct.err;
        EXPECT_EQ(lines(direct.out), want);

        // The replay action, started once B is ready.
        writeLateAds(path("ads.json"), true);
        const auto action = replayAction(R"({"at": 5, "replay": 3})");
        ASSERT_EQ(action.status, 0) << action.err;
        EXPECT_EQ(fromLevel(lines(action.out)), want);
    }
}

// Watch replay from the level-complete screen: at the recorded pause press a network is ready now that
// was not then; the replay shows no card and the bus drives where it drove.
TEST_F(ReplayRunTest, WatchReplayShowsNoCardAndStaysOnTheRecordedRun) {
    writeLateAds(path("ads.json"), false);
    std::ofstream(path("watch.jsonl")) << R"({"at": 0, "prefs": {"CurrentLevel": 3, "Score": 700}}
{"at": 1.5, "load": "MainLevel"}
{"at": 2.5, "press": "pausemenu.OnButtonClick:Pause"}
{"at": 3.0, "press": "pausemenu.OnButtonClick:Resume"}
{"at": 3.2, "autopilot": true}
{"at": 21.5, "dump": ")" << path("live.json")
                                       << R"(", "objects": ["newsmoothfollow.truck", "HouseAdCard"]}
{"at": 190, "press": "Btn_Replay"}
{"at": 191.1, "dump": ")" << path("asked.json")
                                       << R"(", "objects": ["HouseAdCard"]}
{"at": 210.01, "dump": ")" << path("watched.json")
                                       << R"(", "objects": ["newsmoothfollow.truck", "HouseAdCard"]}
)";
    const auto r =
        brtest::runGame({"--headless", "--trace", "--seed", "7", "--prefs", path("progress.db"), "--ads",
                         path("ads.json"), "--script", path("watch.jsonl"), "--exit-after", "211"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto live = brtest::readJson(path("live.json")), asked = brtest::readJson(path("asked.json")),
               watched = brtest::readJson(path("watched.json"));
    ASSERT_EQ(watched["scene"], "MainLevel") << "the replay is not playing";
    for (const auto* d : {&asked, &watched})
        EXPECT_TRUE((*d)["objects"]["HouseAdCard"].is_null()) << "a card opened";
    // 20 s into the level in both (the viewer plays its first frame one frame after the press).
    const auto& a = live["objects"]["newsmoothfollow.truck"]["position"];
    const auto& b = watched["objects"]["newsmoothfollow.truck"]["position"];
    ASSERT_TRUE(a.is_array() && b.is_array());
    EXPECT_EQ(a, b);
}

// Runs with the right fingerprint whose values would hang --replay and the replay action for ever: each
// is refused at once with one line, and the command fails as for no stored run.
TEST_F(ReplayRunTest, ACraftedRunThatWouldHangAReplayIsRefusedAtOnce) {
    ASSERT_EQ(record(3, R"({"at": 2.5, "autopilot": true})"
                        "\n")
                  .status,
              0);
    std::string data;
    ASSERT_GT(storedSeconds(path("progress.db"), "3/truck5", &data), 0);
    const auto real = runs::decodeRun(std::vector<uint8_t>(data.begin(), data.end()));
    ASSERT_TRUE(real);
    struct Case {
        const char* what;
        void (*change)(runs::RunRecord&);
    };
    const Case cases[] = {
        {"2^32 frames in 6 bytes",
         [](runs::RunRecord& r) { r.inputs = {0x00, 0xff, 0xff, 0xff, 0xff, 0x0f}; }},
        {"a time scale of 3e38", [](runs::RunRecord& r) { r.clock.timeScale = 3e38f; }},
        {"a recorded clock of 1e300", [](runs::RunRecord& r) { r.clock.time = 1e300; }},
        {"fixed time of -1e7", [](runs::RunRecord& r) { r.clock.fixedTime = -1e7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runs::RunRecord bad = *real;
        c.change(bad);
        {
            br::PrefsStore store(path("progress.db"), [](const std::string&) {});
            ASSERT_TRUE(store.putRecording("3/truck5", bad.finishSeconds, runs::encodeRun(bad)));
        }
        const auto direct = brtest::runGame({"--headless", "--prefs", path("progress.db"), "--ads",
                                             path("ads.json"), "--replay", "3", "--max-run-time", "10"});
        EXPECT_EQ(direct.status, 2) << direct.err;
        EXPECT_NE(direct.err.find("best run of level 3 with truck5 dropped: it cannot be read"),
                  std::string::npos)
            << direct.err;
        // Dropped for good: the replay action finds none either.
        std::ofstream(path("replay.jsonl")) << R"({"at": 2, "replay": 3})"
                                            << "\n";
        const auto action =
            brtest::runGame({"--headless", "--prefs", path("progress.db"), "--ads", path("ads.json"),
                             "--script", path("replay.jsonl"), "--max-run-time", "10"});
        EXPECT_EQ(action.status, 3) << action.err;
    }
}

TEST_F(ReplayRunTest, NoStoredRunIsAClearCommandLineOrScriptError) {
    // Nothing has been recorded into this store. On the command line that is refused with status 2
    // and no trace output, while the same request from a script ends with status 3 and names the
    // script line.
    const auto none = replay(4, "empty.db");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("holds no best run of level 4 with truck5"), std::string::npos) << none.err;
    EXPECT_EQ(none.out, "");

    std::ofstream(path("replay.jsonl")) << R"({"at": 2, "replay": 4})"
                                        << "\n";
    const auto scripted = brtest::runGame({"--headless", "--prefs", path("empty.db"), "--ads",
                                           path("ads.json"), "--script", path("replay.jsonl")});
    EXPECT_EQ(scripted.status, 3);
    EXPECT_NE(scripted.err.find("line 1: replay: the progress store"), std::string::npos) << scripted.err;

    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    // 0 and 21 lie just outside the levels 1 to 20, and the last case names a bus for a replay
    // that was not asked for.
    const Bad bad[] = {{{"--replay", "0"}, "--replay"},
                       {{"--replay", "21"}, "--replay"},
                       {{"--replay-bus", "truck2"}, "needs --replay"}};
    for (const Bad& b : bad) {
        std::vector<std::string> args = {"--headless", "--prefs", path("empty.db")};
        args.insert(args.end(), b.args.begin(), b.args.end());
        const auto r = brtest::runGame(args);
        EXPECT_EQ(r.status, 2) << b.args[0];
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
    }
}

}  // namespace
