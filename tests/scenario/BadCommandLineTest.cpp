// Every option and file the game takes, given wrong: one line on stderr that names the option (and
// the file and place), the documented exit status, never a crash or a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/store/PrefsStore.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

using brtest::readJson;
using brtest::runGame;
using brtest::TestAssets;

namespace {

// Runs the game as a user would, through runGame, and judges it by exit status, stderr and the
// snapshot files it leaves. gtest builds a new fixture object, and so a new TestAssets, for each
// test; the files a test needs are written into that folder before the run that reads them.
class BadCommandLineTest : public ::testing::Test {
protected:
    // Two scenes exist, "Launch" and "Second", so a case that needs a missing scene can name
    // "Nowhere". The empty folder serves wherever a path must exist without being a file.
    void SetUp() override {
        assets.scene("Launch", nlohmann::json::parse(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
          {"name": "Button", "position": [640, 400, 0], "components": [{"type": "UIButton", "size": [200, 100]}]}
        ]})"));
        // The innermost pair of braces is a key and its value, the next makes an object of it and
        // the third a list of that one object. With one pair fewer, "objects" would become an
        // object instead of a list.
        assets.scene("Second", {{"objects", {{{"name", "There"}}}}});
        std::filesystem::create_directories(assets.dir() + "/folder");
    }
    // Writes the text byte for byte and returns the full path, ready to be an option's value. The
    // stream is a temporary, so it is closed at the end of its statement and the content is
    // complete before a game can open it. A second call with the same name replaces the file,
    // hence the distinct names in the case table.
    std::string file(const std::string& name, const std::string& text) const {
        const std::string path = assets.dir() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Puts the usual arguments first and the test's own after them. The store is always p.db in
    // the assets folder, so a test that passes its own --prefs builds its whole argument list by
    // hand, and one that prepares the store beforehand must write to that same path.
    std::vector<std::string> with(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"--headless", "--assets", assets.dir(), "--prefs",
                                         assets.dir() + "/p.db"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    TestAssets assets;
};

}  // namespace

// Runs the game once per row and holds each run to the same rules: the expected status, exactly
// one line, a short one, the program's name in front and the telling part somewhere in it. A new
// option needs only a new row.
TEST_F(BadCommandLineTest, EveryWrongValueIsOneLineWithItsExitStatus) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        int status;
        std::string says;  // part of the line
    };
    const std::string dir = assets.dir() + "/folder";
    const std::string huge(100'000, 'x');
    // The text before the first bracket is 19 characters long, so bracket n stands at column 19 +
    // n. The outer object is level 1 and bracket n opens level n + 1, so the 256th bracket opens
    // level 257, at column 275: the place the expected message names. Changing this prefix moves
    // that column.
    const std::string deep =
        "{\"at\": 0, \"press\": " + std::string(2000, '[') + std::string(2000, ']') + "}\n";
    const std::vector<Case> cases = {
        {"screen of zero", {"--screen", "00x00"}, 2, "--screen"},
        {"screen too large", {"--screen", "99999x800"}, 2, "--screen"},
        {"screen not a size", {"--screen", "wide"}, 2, "--screen"},
        {"negative seed", {"--seed", "-1"}, 2, "--seed"},
        {"26-digit seed", {"--seed", "12345678901234567890123456"}, 2, "--seed"},
        {"seed beyond 64 bits", {"--seed", "18446744073709551616"}, 2, "--seed"},
        {"text seed", {"--seed", "seven"}, 2, "--seed"},
        {"exit-after nan", {"--exit-after", "nan"}, 2, "--exit-after"},
        {"exit-after inf", {"--exit-after", "inf"}, 2, "--exit-after"},
        {"exit-after negative", {"--exit-after", "-1"}, 2, "--exit-after"},
        {"exit-after beyond a day", {"--exit-after", "1e300"}, 2, "--exit-after"},
        {"exit-after text", {"--exit-after", "soon"}, 2, "--exit-after"},
        {"max-run-time nan", {"--max-run-time", "nan"}, 2, "--max-run-time"},
        {"exit-on-scene of no scene",
         {"--exit-on-scene", "Nowhere"},
         2,
         "--exit-on-scene: there is no scene \"Nowhere\""},
        {"exit-on-scene not UTF-8", {"--exit-on-scene", "\xff\xfe"}, 2, "--exit-on-scene"},
        {"exit-on-scene very long",
         {"--exit-on-scene", huge},
         2,
         "--exit-on-scene: the value is 100000 bytes long"},
        {"platform unknown", {"--platform", "ios"}, 2, "--platform"},
        {"unknown option", {"--fly"}, 2, "--fly"},
        {"assets missing", {"--assets", assets.dir() + "/none"}, 2, "--assets"},
        {"ads missing", {"--ads", assets.dir() + "/none.json"}, 2, "--ads: ads settings"},
        {"ads a folder", {"--ads", dir}, 2, "is a directory"},
        {"ads endless", {"--ads", "/dev/zero"}, 2, "is not a regular file"},
        {"ads not JSON", {"--ads", file("a1.json", "networks")}, 2, "is not a JSON object"},
        {"ads wrong shape",
         {"--ads", file("a2.json", R"({"networks": {"B": {"ready": "yes"}}})")},
         2,
         "B.ready"},
        {"ads unknown network",
         {"--ads", file("a3.json", R"({"networks": {"D": {}}})")},
         2,
         "unknown network \"D\""},
        {"ads number beyond double",
         {"--ads", file("a4.json", R"({"networks": {"B": {"loadSeconds": 1e999}}})")},
         2,
         "--ads"},
        // a card that could never be closed, or a show time beyond an int when it opens
        {"ads show time 2^31",
         {"--ads", file("a5.json", R"({"networks": {"B": {"showSeconds": 2147483648}}})")},
         2,
         "B.showSeconds must be a number of seconds from 0 to 60"},
        {"ads show time 1e308",
         {"--ads", file("a6.json", R"({"networks": {"C": {"showSeconds": 1e308}}})")},
         2,
         "C.showSeconds"},
        {"ads show time -1e308",
         {"--ads", file("a7.json", R"({"networks": {"video": {"showSeconds": -1e308}}})")},
         2,
         "video.showSeconds"},
        {"ads load time 1e308",
         {"--ads", file("a8.json", R"({"networks": {"A": {"loadSeconds": 1e308}}})")},
         2,
         "A.loadSeconds must be a number of seconds up to 86400"},
        {"script missing", {"--script", assets.dir() + "/none.jsonl"}, 2, "--script: cannot read script"},
        {"script a folder", {"--script", dir}, 2, "is a directory"},
        {"script endless", {"--script", "/dev/zero"}, 2, "is not a regular file"},
        {"script unknown action",
         {"--script", file("s1.jsonl", "{\"at\": 0, \"fly\": true}\n")},
         3,
         "line 1: unknown action \"fly\""},
        {"script unknown target",
         {"--script", file("s2.jsonl", "\n{\"at\": 0.1, \"press\": \"Nothing\"}\n"), "--exit-after", "1"},
         3,
         "line 2: no active on-screen element named \"Nothing\""},
        {"script very long target",
         {"--script",
          file("s3.jsonl", "{\"at\": 0.1, \"press\": \"" + std::string(10'000'000, 'T') + "\"}\n"),
          "--exit-after", "1"},
         3,
         "line 1: no active on-screen element named \"TTT"},
        {"script load of no scene",
         {"--script", file("s4.jsonl", "{\"at\": 0.1, \"load\": \"Nowhere\"}\n")},
         3,
         "line 1: load: there is no scene \"Nowhere\""},
        {"script nested deep",
         {"--script", file("s5.jsonl", deep)},
         3,
         "line 1: column 275: nested deeper than 256 levels"},
        {"script time beyond a day",
         {"--script", file("s6.jsonl", "{\"at\": 1e9, \"exit\": true}\n")},
         3,
         "line 1: \"at\" must be at most 86400 seconds"},
        {"script not UTF-8",
         {"--script", file("s7.jsonl", "{\"at\": 0, \"press\": \"\xff\"}\n")},
         3,
         "line 1: malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runGame(with(c.args));
        EXPECT_EQ(r.status, c.status) << r.err;
        // Counting line ends catches both a second message and a last line without its newline.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 2000);
        // The bound matters for the rows with a 100000-byte scene name and a 10-million-character
        // target: the message must shorten or describe such a value, not echo it. The failure
        // texts are cut to 2000 characters for the same reason.
        EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 2000);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" check.
        EXPECT_EQ(r.err.rfind("busride: ", 0), 0u) << r.err.substr(0, 2000);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 2000);
    }
}

// The store is no command-line fault: whatever is at its path, the game starts and says in one line
// what it does.
TEST_F(BadCommandLineTest, AnUnusableStoreStillStartsTheGame) {
    // Two kinds of unusable store: a directory, which cannot be opened as a file, and a regular
    // file of 5000 equal bytes that holds no store.
    for (const std::string& prefs :
         {assets.dir() + "/folder", file("garbage.db", std::string(5000, '\x42'))}) {
        SCOPED_TRACE(prefs);
        // --exit-after ends the run, since a game that starts properly would not stop by itself on
        // an error here.
        const auto r =
            runGame({"--headless", "--assets", assets.dir(), "--prefs", prefs, "--exit-after", "0.5"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("progress store " + prefs), std::string::npos) << r.err;
    }
    EXPECT_TRUE(std::filesystem::exists(assets.dir() + "/garbage.db.damaged-1"));  // moved aside, not lost
}

// A pipe would block the store's first open (or the snapshot's at exit) for ever: refused as --script
// and --ads refuse one.
TEST_F(BadCommandLineTest, APipeAsTheStoreOrTheSnapshotIsOneLine) {
    const std::string fifo = assets.dir() + "/fifo";
    // The mode lets the owner read and write, so permissions are not what refuses the pipe.
    // Nothing ever opens its other end, so a plain open for reading would wait without end.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* option : {"--prefs", "--dump"}) {
        SCOPED_TRACE(option);
        std::vector<std::string> args = {"--headless", "--assets", assets.dir(), "--exit-after",
                                         "0.5",        option,     fifo};
        // With --dump under test the store has to be an ordinary one, so that the pipe is the only
        // fault. In the --prefs round the pipe itself is the store. The option is made a
        // std::string because comparing two char pointers would compare addresses.
        if (std::string(option) == "--dump") args.insert(args.end(), {"--prefs", assets.dir() + "/p.db"});
        const auto r = runGame(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(std::string("busride: ") + option + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("pipe"), std::string::npos) << r.err;
    }
}

// Two copies of the game on one store: the one that came second plays, says that it does not save, and
// leaves the first one's records alone.
TEST_F(BadCommandLineTest, ASecondCopyOfTheGameNeverOverwritesTheFirstOnesRecords) {
    const std::string db = assets.dir() + "/shared.db";
    {
        // Held open during the whole run of the second copy; the enclosing block closes it before
        // the store is opened again for checking.
        br::PrefsStore first(db, [](const std::string&) {});  // copy A: this process
        first.setInt("one2_2", 1);
        first.setInt("onesec2_2", 54);
        // The test means nothing unless this process really saves to the store, so it stops here
        // otherwise.
        ASSERT_TRUE(first.persistent());
        // The script writes values that differ from the first copy's for the same keys: 2 against
        // 1, 15 against 54, and a Score of 5. Any of them found in the store later would betray a
        // write by the second copy.
        const std::string script =
            file("slower.jsonl", R"({"at": 0.2, "prefs": {"one2_2": 2, "onesec2_2": 15, "Score": 5}})"
                                 "\n");
        const auto second = runGame({"--headless", "--assets", assets.dir(), "--prefs", db, "--script",
                                     script, "--exit-after", "1", "--dump", assets.dir() + "/second.json"});
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_NE(second.err.find("is in use by another copy of the game"), std::string::npos) << second.err;
        // It played on with what it read and its own writes.
        const auto seen = readJson(assets.dir() + "/second.json")["prefs"];
        // The snapshot shows 15, not the stored 54: the second copy's writes count for its own
        // session although they are not saved.
        EXPECT_EQ(seen["onesec2_2"], 15);
        first.setInt("Score", 1000);  // copy A goes on saving
    }
    // A fresh open reads what was really saved: 1, 54 and the 1000 written after the second copy
    // had ended, with no trace of 2, 15 or 5.
    const br::PrefsStore after(db, [](const std::string&) {});
    EXPECT_EQ(after.getInt("one2_2"), 1);
    EXPECT_EQ(after.getInt("onesec2_2"), 54);
    EXPECT_EQ(after.getInt("Score"), 1000);
}

// With the trace on, what the store says as the game starts is in the trace and on stderr.
TEST_F(BadCommandLineTest, TheStoresStartUpLinesReachTheTraceAndStderr) {
    const std::string garbage = file("garbage.db", std::string(5000, '\x42'));
    const auto r = runGame(
        {"--headless", "--trace", "--assets", assets.dir(), "--prefs", garbage, "--exit-after", "0.2"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto trace = r.trace();
    // Guards the access to the first event below.
    ASSERT_FALSE(trace.empty());
    // The store's message has to be the very first event, so lines logged while the store opens
    // must not be lost or arrive late in the trace.
    EXPECT_EQ(trace[0]["event"], "log");
    EXPECT_NE(trace[0]["text"].get<std::string>().find("progress store " + garbage + " is damaged"),
              std::string::npos)
        << trace[0];
    EXPECT_NE(r.err.find("moved aside to " + garbage + ".damaged-1"), std::string::npos) << r.err;
}

// 3700 s is past an hour yet within the 86400 s a script may ask for. No --max-run-time is given,
// so the run must not be cut short by a limit of its own before the action is due.
TEST_F(BadCommandLineTest, AnExitActionAfterAnHourIsReached) {
    const std::string dump = assets.dir() + "/d.json";
    const auto r =
        runGame(with({"--script", file("late.jsonl", "{\"at\": 3700, \"exit\": true}\n"), "--dump", dump}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("stopped after"), std::string::npos) << r.err;
    EXPECT_NEAR(readJson(dump)["runtime"].get<double>(), 3700.0, 1e-6);
}

// "Second" exists, so the option is accepted, but nothing in the run loads it. Reaching the limit
// is a normal end with status 0, and the line on stderr gives the reason. The run time may miss
// the limit by up to a thirtieth of a second.
TEST_F(BadCommandLineTest, ASceneThatNeverComesStopsAtTheRunLimitWithAReason) {
    const std::string dump = assets.dir() + "/d.json";
    const auto r = runGame(with({"--exit-on-scene", "Second", "--max-run-time", "2", "--dump", dump}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("headless run stopped after 2 s of run time: scene \"Second\" did not run "
                         "(--max-run-time sets this limit)"),
              std::string::npos)
        << r.err;
    EXPECT_NEAR(readJson(dump)["runtime"].get<double>(), 2.0, 1.0 / 30);
}

// Texts in the store need not be UTF-8 (another program, a damaged disk): the snapshot still comes,
// with a replacement character for the bad bytes and every valid text exact.
TEST_F(BadCommandLineTest, ASnapshotOfTextsThatAreNotUtf8) {
    // Two snapshots are taken, one by the script's action at 0.1 s and one by --dump at the end,
    // so both ways of writing one are checked.
    const std::string prefs = assets.dir() + "/p.db", dump = assets.dir() + "/d.json",
                      script =
                          file("dump.jsonl", "{\"at\": 0.1, \"dump\": \"" + assets.dir() + "/now.json\"}\n");
    {
        // Must be the path that with() passes. The block closes the store before the game starts;
        // otherwise the game would find it in use by another copy.
        br::PrefsStore store(prefs);
        store.setString("bad\xff",
                        "x\xfe"
                        "y");
        // The literal is split because a hex escape takes every hex digit that follows: "\x9fe"
        // would be read as one number too large for a char. The bytes c3 9f are the UTF-8 form of
        // the letter ß.
        store.setString("good",
                        "Stra\xc3\x9f"
                        "e");
    }
    const auto r = runGame(with({"--script", script, "--exit-after", "0.2", "--dump", dump}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& path : {dump, assets.dir() + "/now.json"}) {
        const auto d = readJson(path);
        // The bytes ef bf bd are U+FFFD, the replacement character. It stands in for the one bad
        // byte in the key as well as in the value, and the valid letters around it stay.
        EXPECT_EQ(d["prefs"]["bad\xef\xbf\xbd"],
                  "x\xef\xbf\xbd"
                  "y")
            << path;
        EXPECT_EQ(d["prefs"]["good"],
                  "Stra\xc3\x9f"
                  "e")
            << path;
    }
}

// "Component.field" in a snapshot's objects reaches what a component sets while it runs (the bus the
// level spawned) and shared references, not only the fields of its scene file.
TEST(SnapshotObjectsTest, WorkingStateAndSharedReferencesAreReached) {
    // No --assets is passed below, so the run does not use this folder's scenes; MainLevel comes
    // from the game's own data. That is why this test does without the fixture.
    TestAssets dir;  // only for a scratch folder
    const std::string now = dir.dir() + "/now.json";
    const std::string script = dir.dir() + "/s.jsonl";
    // The level number is set at 0 s, before the load at 1.5 s that needs it, and the snapshot
    // waits until 3 s so that the level has had time to spawn its bus.
    std::ofstream(script) << "{\"at\": 0, \"prefs\": {\"CurrentLevel\": 1}}\n"
                             "{\"at\": 1.5, \"load\": \"MainLevel\"}\n"
                             "{\"at\": 3, \"dump\": \"" +
                                 now +
                                 "\", \"objects\": [\"newsmoothfollow.truck\", "
                                 "\"JControlledCar.CubeCamara\", \"newsmoothfollow.Nope\"]}\n";
    // The run ends just after the snapshot at 3 s; an earlier end would leave no file to read.
    const auto r =
        runGame({"--headless", "--prefs", dir.dir() + "/p.db", "--script", script, "--exit-after", "3.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto d = readJson(now);
    ASSERT_EQ(d["scene"], "MainLevel");
    const auto& bus = d["objects"]["newsmoothfollow.truck"];
    ASSERT_TRUE(bus.is_object()) << d["objects"];
    EXPECT_EQ(bus["active"], true);
    EXPECT_TRUE(bus.contains("kinematic"));  // the bus's rigid body
    EXPECT_TRUE(d["objects"]["JControlledCar.CubeCamara"].is_object());
    // A field that does not exist gives null in the snapshot and does not fail the run.
    EXPECT_TRUE(d["objects"]["newsmoothfollow.Nope"].is_null());
}
