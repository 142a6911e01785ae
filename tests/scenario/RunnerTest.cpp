// The headless runner as docs/automation.md describes it, checked from outside the process: trace,
// snapshot, script actions and errors, exit statuses, repeatability.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/RunGame.h"
#include "support/TestAssets.h"

using brtest::readJson;
using brtest::runGame;
using brtest::TestAssets;

namespace {

// A start scene with a button that plays a sound, a text, and a second scene.
void writeFixture(const TestAssets& a) {
    // BeepButton is centred at 640, 400, so a tap on that point hits it, and its text sits on a
    // child so that a snapshot of the button has to look below it. Hidden is inactive and
    // Offscreen lies at x = 5000, so a press on either must fail.
    a.scene("Launch", nlohmann::json::parse(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Beep", "components": [{"type": "AudioSource", "clip": "click"}]},
      {"name": "BeepButton", "position": [640, 400, 0],
       "components": [{"type": "UIButton", "size": [200, 100],
                       "onClick": {"target": "/Beep", "handler": "AudioSource.Play"}}],
       "children": [{"name": "BeepLabel", "components": [{"type": "UIText", "text": "Beep"}]}]},
      {"name": "Hidden", "active": false, "position": [100, 100, 0],
       "components": [{"type": "UIButton", "size": [100, 100], "onClick": "AudioSource.Stop"}]},
      {"name": "Offscreen", "position": [5000, 100, 0],
       "components": [{"type": "UIImage", "size": [100, 100]}]}
    ]})"));
    // Second needs no content of its own: the tests load it and then look for its name in the
    // trace or the snapshot.
    a.scene("Second", {{"objects", {{{"name", "There"}}}}});
}

// Returns the path to pass to --script. A further call in the same test overwrites the file. The
// stream is a temporary that closes at the end of its statement, so the text is on disk before the
// runner starts.
std::string writeScript(const TestAssets& a, const std::string& text) {
    const std::string path = a.dir() + "/script.jsonl";
    std::ofstream(path) << text;
    return path;
}

// GoogleTest constructs a new fixture object for each test, and SetUp fills its assets again, so a
// test may delete or overwrite files there without upsetting the next one.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override { writeFixture(assets); }
    // The preference store lies in the asset folder under a fixed name, so two runs made with
    // these arguments in one test share their progress. Tests that need separate or lasting stores
    // pass their own --prefs instead.
    std::vector<std::string> base() const {
        return {"--headless", "--assets", assets.dir(), "--prefs", assets.dir() + "/progress.db"};
    }
    // Works on a copy of the base arguments and puts the extra ones after them, so an option and
    // its value must be neighbours in the list given.
    std::vector<std::string> with(std::vector<std::string> extra) const {
        auto args = base();
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    TestAssets assets;
};

}  // namespace

TEST_F(RunnerTest, TraceLinesAreStampedWithRunTimeAtOneSixtiethPerFrame) {
    // The comment and the blank line must be skipped without an error. At 60 frames per second the
    // actions fall due at frames 30, 60 and 75.
    const std::string script = writeScript(assets,
                                           "# a comment\n"
                                           "{\"at\": 0.5, \"press\": \"BeepButton\"}\n"
                                           "\n"
                                           "{\"at\": 1.0, \"prefs\": {\"Score\": 1000, \"Sound\": \"On\"}}\n"
                                           "{\"at\": 1.25, \"load\": \"Second\"}\n");
    const auto r = runGame(with({"--trace", "--script", script, "--exit-after", "2"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto trace = r.trace();
    // front() on an empty trace would be undefined, so the test stops here if nothing was traced.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front()["event"], "scene");
    EXPECT_EQ(trace.front()["name"], "Launch");
    EXPECT_EQ(trace.front()["frame"], 0);
    int sounds = 0, prefs = 0, scenes = 0;
    for (const auto& line : trace) {
        ASSERT_TRUE(line.contains("t") && line.contains("frame") && line.contains("event")) << line;
        // Time must follow from the frame number alone: frame 31, for example, has to carry 31 /
        // 60 = 0.516667 s. A clock tied to real time would fail this.
        EXPECT_NEAR(line["t"].get<double>(), line["frame"].get<int>() / 60.0, 1e-9) << line;
        if (line["event"] == "sound") {
            ++sounds;
            EXPECT_EQ(line["object"], "Beep");
            EXPECT_EQ(line["action"], "play");
            // Pressed at 0.5 s: the touch ends (and the click happens) one frame later.
            EXPECT_EQ(line["frame"], 31);
        }
        if (line["event"] == "pref") {
            ++prefs;
            // The action at 1.0 s is due at frame 60. It sets two keys and each gives its own
            // trace line, hence the count of 2 below.
            EXPECT_EQ(line["frame"], 60);
        }
        if (line["event"] == "scene" && line["name"] == "Second") {
            ++scenes;
            EXPECT_EQ(line["frame"], 75);  // asked for at 1.25 s, loaded at the end of that frame
        }
    }
    // The checks in the loop pass unnoticed if an event never comes, so these counts prove that
    // each one came, and no more often than asked.
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(prefs, 2);
    EXPECT_EQ(scenes, 1);
}

TEST_F(RunnerTest, SnapshotHasEveryFieldAndTheObjectsAskedFor) {
    // Two ways to get a snapshot are compared: a dump action in the middle of the run, which also
    // names objects, and the --dump option, which writes the state at the end.
    const std::string dumpNow = assets.dir() + "/now.json", dumpEnd = assets.dir() + "/end.json";
    const std::string script =
        writeScript(assets,
                    "{\"at\": 0, \"prefs\": {\"Score\": 250, \"truck2_83\": \"true\"}}\n"
                    "{\"at\": 0.5, \"dump\": \"" +
                        dumpNow + "\", \"objects\": [\"BeepButton\", \"Hidden\", \"Nobody\"]}\n");
    const auto r = runGame(with({"--script", script, "--exit-after", "1", "--dump", dumpEnd}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto now = readJson(dumpNow);
    for (const char* key : {"scene", "time", "runtime", "timescale", "volume", "prefs", "state", "objects"})
        EXPECT_TRUE(now.contains(key)) << key;
    EXPECT_EQ(now["scene"], "Launch");
    // Nothing pauses or slows the game here, so game time and run time agree: the dump at 0.5 s
    // belongs to frame 30, and 30 / 60 is 0.5.
    EXPECT_NEAR(now["runtime"].get<double>(), 0.5, 1e-9);
    EXPECT_NEAR(now["time"].get<double>(), 0.5, 1e-9);
    EXPECT_EQ(now["timescale"], 1.0);
    EXPECT_EQ(now["volume"], 1.0);
    EXPECT_EQ(now["prefs"]["Score"], 250);
    EXPECT_EQ(now["prefs"]["truck2_83"], "true");
    // The script does not touch this value, so 100 is what it holds from the start.
    EXPECT_EQ(now["state"]["JControlledCar.CurrentLevelNew"], 100);
    const auto& button = now["objects"]["BeepButton"];
    EXPECT_EQ(button["active"], true);
    EXPECT_EQ(button["position"], nlohmann::json::array({640.0, 400.0, 0.0}));
    // BeepButton has no UIText itself, so this text must come from its child BeepLabel.
    EXPECT_EQ(button["text"], "Beep");
    EXPECT_EQ(now["objects"]["Hidden"]["active"], false);  // found although inactive
    // A name that matches no object is no error. Its entry is still written, as null, so a reader
    // can tell "not there" from "not asked for".
    EXPECT_TRUE(now["objects"]["Nobody"].is_null());
    const auto end = readJson(dumpEnd);
    EXPECT_NEAR(end["runtime"].get<double>(), 1.0, 1e-9);
}

TEST_F(RunnerTest, ScriptErrorsExitWithStatusThreeNamingTheLine) {
    struct Case {
        std::string script;
        std::string expected;
    };
    const Case cases[] = {
        {"{\"at\": 0, \"exit\": true}\n{\"at\": 1, \"jump\": true}\n", "line 2: unknown action"},
        {"\n\n{\"at\": 0.1, \"press\": \"BeepButton\"\n", "line 3: malformed JSON"},
        {"{\"at\": 0.2, \"press\": \"Hidden\"}\n", "line 1:"},              // inactive
        {"# first\n{\"at\": 0.2, \"press\": \"Offscreen\"}\n", "line 2:"},  // off the screen
        {"{\"at\": 0.2, \"press\": \"AudioSource.Nope\"}\n", "line 1:"},    // no such handler
        {"{\"at\": 0.2, \"press\": \"UIButton.onClick\"}\n", "line 1:"},    // field pointing nowhere
    };
    for (const Case& c : cases) {
        const std::string script = writeScript(assets, c.script);
        const auto r = runGame(with({"--script", script, "--exit-after", "1"}));
        EXPECT_EQ(r.status, 3) << c.script << r.err;
        EXPECT_NE(r.err.find("script " + script + " " + c.expected), std::string::npos) << r.err;
        // One newline means the error is a single line and nothing else was written to the error
        // stream.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(RunnerTest, PressFindsButtonsByHandlerAndArgument) {
    // Three ways to reach the same button: by the handler it calls, by a point on the screen, and
    // by its name with a holding time.
    const std::string script = writeScript(assets,
                                           "{\"at\": 0.1, \"press\": \"AudioSource.Play\"}\n"
                                           "{\"at\": 0.3, \"tap\": [640, 400]}\n"
                                           "{\"at\": 0.5, \"hold\": \"BeepButton\", \"seconds\": 0.25}\n");
    const auto r = runGame(with({"--trace", "--script", script, "--exit-after", "1"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Worked out in frames: the press at 0.1 s is frame 6 and sounds at 7, the tap at 0.3 s is 18
    // and sounds at 19, and the hold starts at 30, lasts 0.25 s or 15 frames, and sounds at 45.
    std::vector<int> frames;
    for (const auto& line : r.trace())
        if (line["event"] == "sound") frames.push_back(line["frame"]);
    // Clicks happen when the touch ends: the press and the tap one frame later, the hold after 0.25 s.
    EXPECT_EQ(frames, (std::vector<int>{7, 19, 45}));
}

TEST_F(RunnerTest, BadCommandLinesExitWithStatusTwo) {
    // These lines cover values that cannot be read as wanted, a value out of range and an unknown
    // option. They go to runGame without base(), so no assets or store are named.
    const std::vector<std::vector<std::string>> lines = {
        {"--headless", "--screen", "big"},  {"--headless", "--platform", "ios"},
        {"--headless", "--no-such-option"}, {"--headless", "--exit-after", "-1"},
        {"--headless", "--seed", "x"},
    };
    for (const auto& args : lines) {
        const auto r = runGame(args);
        // The first argument is --headless throughout, so args[1] is the option that must be
        // refused.
        EXPECT_EQ(r.status, 2) << args[1] << " " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

TEST_F(RunnerTest, AMissingStartSceneIsAFailureWithStatusOne) {
    // SetUp has just written this scene. Second stays in place, so the run must fail for want of
    // the start scene and not for an empty folder.
    std::filesystem::remove(assets.dir() + "/scenes/Launch.json");
    const auto r = runGame(with({"--exit-after", "1"}));
    // Status 1 keeps a failed start apart from a bad command line (2) and a script error (3).
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Launch"), std::string::npos) << r.err;
}

TEST_F(RunnerTest, ExitOnSceneStopsAfterTheFirstFrameOfThatScene) {
    const std::string dump = assets.dir() + "/d.json";
    const std::string script = writeScript(assets, "{\"at\": 0.5, \"load\": \"Second\"}\n");
    // There is no --exit-after here, so reaching the scene is what ends the run.
    const auto r = runGame(with({"--script", script, "--exit-on-scene", "Second", "--dump", dump}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto d = readJson(dump);
    EXPECT_EQ(d["scene"], "Second");
    // The load is asked for at 0.5 s, frame 30, and takes effect at the end of that frame. The
    // first frame of Second is therefore 31, and the snapshot is taken then.
    EXPECT_NEAR(d["runtime"].get<double>(), 31.0 / 60.0, 1e-9);
}

TEST_F(RunnerTest, SameSeedScriptAndStoreRepeatExactly) {
    const std::string script = writeScript(assets,
                                           "{\"at\": 0.2, \"press\": \"BeepButton\"}\n"
                                           "{\"at\": 0.4, \"prefs\": {\"CurrentLevel\": 3}}\n");
    std::vector<std::string> outs;
    for (int i = 0; i < 2; ++i) {
        // Each run gets a store of its own. With a shared one the second run would start with the
        // CurrentLevel that the first had saved, and the two would no longer begin alike.
        const std::string prefs = assets.dir() + "/run" + std::to_string(i) + ".db";
        const auto r = runGame({"--headless", "--assets", assets.dir(), "--prefs", prefs, "--seed", "7",
                                "--trace", "--script", script, "--exit-after", "1.5"});
        ASSERT_EQ(r.status, 0) << r.err;
        outs.push_back(r.out);
    }
    // The whole standard output is compared, so a difference in any trace line, its order or its
    // time stamp fails the test.
    EXPECT_EQ(outs[0], outs[1]);
}

TEST_F(RunnerTest, ProgressWrittenInOneRunIsReadByTheNext) {
    const std::string prefs = assets.dir() + "/keep.db", dump = assets.dir() + "/d.json";
    // Only the first run gets this script. The second has none, so the 4 it reports can have come
    // only from the store.
    const std::string script = writeScript(assets, "{\"at\": 0, \"prefs\": {\"TotalLevelsUnlocked\": 4}}\n");
    ASSERT_EQ(runGame({"--headless", "--assets", assets.dir(), "--prefs", prefs, "--script", script,
                       "--exit-after", "0.1"})
                  .status,
              0);
    const auto r = runGame(
        {"--headless", "--assets", assets.dir(), "--prefs", prefs, "--exit-after", "0.1", "--dump", dump});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readJson(dump)["prefs"]["TotalLevelsUnlocked"], 4);
}
