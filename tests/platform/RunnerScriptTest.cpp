/*
 * Checks the parser that turns a script of one JSON object per line into a time-sorted list of
 * actions, or into a single error with a line and a reason. Text goes through an in-memory stream
 * into parseRunnerScript, and two helpers unwrap the resulting variant: one for scripts that must
 * parse, one for scripts that must fail. Two tables cover the grammar, one of accepted lines with
 * a check for each, one of rejected lines with a fragment of the expected reason. The other tests
 * cover ordering, line counting, the length and escaping of reasons, reading from disk and the
 * final wording of an error.
 */
#include "platform/runner/RunnerScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace br {
namespace {

using Kind = ScriptAction::Kind;
using Prefs = std::vector<std::pair<std::string, std::variant<int32_t, std::string>>>;

// Hands back the variant unopened, because which alternative counts as a failure depends on the
// caller: parseOk and parseBad read it in opposite ways.
std::variant<std::vector<ScriptAction>, ScriptError> parse(const std::string& text) {
    std::istringstream in(text);
    return parseRunnerScript(in);
}

// For scripts that must parse. A script error is recorded as a test failure here, so callers need
// not look at the variant themselves.
std::vector<ScriptAction> parseOk(const std::string& text) {
    auto result = parse(text);
    if (const auto* e = std::get_if<ScriptError>(&result)) {
        // ADD_FAILURE records the failure and carries on. The fatal ASSERT macros cannot be used
        // here, since they return without a value and this function has to return a list.
        ADD_FAILURE() << "line " << e->line << ": " << e->reason;
        // An empty list makes the size assertions in the callers stop the test before they index
        // into it.
        return {};
    }
    // Moving the variant lets std::get yield an rvalue, so the action list is moved out and not
    // copied.
    return std::get<std::vector<ScriptAction>>(std::move(result));
}

// The mirror of parseOk: here a script that parses is the failure.
ScriptError parseBad(const std::string& text) {
    auto result = parse(text);
    if (const auto* e = std::get_if<ScriptError>(&result)) return *e;
    ADD_FAILURE() << "expected an error for: " << text;
    // No script line has the number -1 and the reason is empty, so the checks on line and reason
    // in the callers fail as well.
    return {-1, ""};
}

// One accepted script line with the checks for the action it yields. The check covers only the
// members that matter for that line, and it runs after the test has made sure that there is
// exactly one action.
struct GoodLine {
    std::string text;
    std::function<void(const ScriptAction&)> check;
};

// Runs each accepted form as a script of its own, so a failure in one line cannot be caused by
// another.
TEST(RunnerScript, ParsesEveryAction) {
    const GoodLine cases[] = {
        {R"({"at": 1.5, "press": "menubtns.Carrermode"})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Press);
             EXPECT_DOUBLE_EQ(a.at, 1.5);
             // The part after the dot keeps its exact spelling and case; the parser does not look
             // names up or correct them.
             EXPECT_EQ(a.target, "menubtns.Carrermode");
         }},
        {R"({"at": 0, "press": "pausemenu.OnButtonClick:Retry"})",
         [](const ScriptAction& a) { EXPECT_EQ(a.target, "pausemenu.OnButtonClick:Retry"); }},
        {R"({"at": 2, "hold": "multitouch.GDrivee", "seconds": 3.25})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Hold);
             EXPECT_EQ(a.target, "multitouch.GDrivee");
             // The duration of a hold sits beside "hold" at the top level of the object, while
             // that of a drag sits inside the "drag" object.
             EXPECT_DOUBLE_EQ(a.seconds, 3.25);
         }},
        {R"({"seconds": 0, "at": 2, "hold": "Gas"})",  // key order does not matter; a zero hold is a tap
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Hold);
             // Zero is the lowest duration allowed; the table of bad lines has -1 as the refused
             // neighbour.
             EXPECT_DOUBLE_EQ(a.seconds, 0);
         }},
        {R"({"at": 3, "tap": [640, 400.5]})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Tap);
             // Positions are stored as floats. 400.5 has an exact float value, so comparing the
             // vectors with == is sound here.
             EXPECT_EQ(a.pos, glm::vec2(640, 400.5f));
         }},
        {R"({"at": 4, "touch": {"id": 1, "phase": "began", "pos": [10, 20]}})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Touch);
             EXPECT_EQ(a.id, 1);
             EXPECT_EQ(a.phase, "began");
             EXPECT_EQ(a.pos, glm::vec2(10, 20));
         }},
        {R"({"at": 4, "touch": {"id": 0, "phase": "stationary", "pos": [-5, 0]}})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.phase, "stationary");
             // Only the shape of the position is checked while parsing, so a negative coordinate
             // passes through unchanged.
             EXPECT_EQ(a.pos, glm::vec2(-5, 0));  // off-screen positions are the runner's business
         }},
        {R"({"at": 4, "touch": {"id": 2, "phase": "canceled", "pos": [1, 1]}})",
         [](const ScriptAction& a) { EXPECT_EQ(a.phase, "canceled"); }},
        {R"({"at": 5, "drag": {"id": 2, "from": [100, 100], "to": [300, 150], "seconds": 0.5}})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Drag);
             EXPECT_EQ(a.id, 2);
             EXPECT_EQ(a.from, glm::vec2(100, 100));
             EXPECT_EQ(a.to, glm::vec2(300, 150));
             // The drag's own "seconds" lands in the same member that a hold uses.
             EXPECT_DOUBLE_EQ(a.seconds, 0.5);
         }},
        {R"({"at": 6, "pointer": {"button": 1, "down": true, "pos": [5, 6]}})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Pointer);
             EXPECT_EQ(a.button, 1);
             // Both values of "down" appear in the table, for pointer and for key, so a parser
             // that ignored the field and kept a default would fail one of them.
             EXPECT_TRUE(a.down);
             EXPECT_EQ(a.pos, glm::vec2(5, 6));
         }},
        {R"({"at": 6, "pointer": {"button": 0.0, "down": false, "pos": [5, 6]}})",
         [](const ScriptAction& a) {
             // A number written with a fraction part of zero counts as whole: 0.0 becomes button
             // 0, while 1.5 as a touch id is refused in the other table.
             EXPECT_EQ(a.button, 0);
             EXPECT_FALSE(a.down);
         }},
        {R"({"at": 7, "key": "Escape", "down": true})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Key);
             EXPECT_EQ(a.key, "Escape");
             EXPECT_TRUE(a.down);
         }},
        {R"({"at": 7, "key": "w", "down": false})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.key, "w");
             EXPECT_FALSE(a.down);
         }},
        {R"({"at": 7, "key": "Z", "down": true})", [](const ScriptAction& a) { EXPECT_EQ(a.key, "Z"); }},
        {R"({"at": 8, "autopilot": true})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Autopilot);
             // Autopilot has no flag of its own in the action; its on or off state is read from
             // the member that key and pointer use for "down".
             EXPECT_TRUE(a.down);
         }},
        {R"({"at": 8, "autopilot": false})", [](const ScriptAction& a) { EXPECT_FALSE(a.down); }},
        {R"({"at": 8, "tilt": -12.5})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Tilt);
             // The number is read from JSON and kept as a float. The accepted range includes both
             // ends, which is why 90 is tried below and 90.5 among the bad lines.
             EXPECT_FLOAT_EQ(a.tilt, -12.5f);
         }},
        {R"({"at": 8, "tilt": 90})", [](const ScriptAction& a) { EXPECT_FLOAT_EQ(a.tilt, 90.0f); }},
        {R"({"at": 9, "ads": {"video": {"ready": true}, "A": {"ready": false}}})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Ads);
             // A vector of pairs compares in order. A parser that gathered the networks in a
             // sorted map would give "A" before "video" and fail here.
             const std::vector<std::pair<std::string, bool>> expected{{"video", true}, {"A", false}};
             EXPECT_EQ(a.ads, expected);  // file order
         }},
        {R"({"at": 10, "prefs": {"Coins": 500, "PlayerName": "Ann", "Big": 2147483647, "Low": -2147483648, "F": 3.0}})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Prefs);
             // Comparing variants also compares which alternative they hold, so 3.0 must have
             // become the integer 3. Big and Low are the two ends of the 32-bit range; the values
             // one step further out are among the bad lines. Sorted by name, "Big" would come
             // first and not "Coins".
             const Prefs expected{{"Coins", 500},
                                  {"PlayerName", std::string("Ann")},
                                  {"Big", std::numeric_limits<int32_t>::max()},
                                  {"Low", std::numeric_limits<int32_t>::min()},
                                  {"F", 3}};
             EXPECT_EQ(a.prefs, expected);  // written in file order, not sorted
         }},
        {R"({"at": 10, "prefs": {"Digits": "42"}})",
         [](const ScriptAction& a) {
             // The variant must hold the string alternative, so an integer 42 would not compare
             // equal.
             const Prefs expected{
                 {"Digits", std::string("42")}};  // a string stays text even when it looks numeric
             EXPECT_EQ(a.prefs, expected);
         }},
        {R"({"at": 11, "load": "MainMenu"})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Load);
             EXPECT_EQ(a.scene, "MainMenu");
         }},
        {R"({"at": 11, "replay": 16})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Replay);
             EXPECT_EQ(a.level, 16);
             EXPECT_EQ(a.bus, "");  // the chosen bus
         }},
        {R"({"at": 11, "replay": 3, "bus": "truck2"})",
         [](const ScriptAction& a) { EXPECT_EQ(a.bus, "truck2"); }},
        {R"({"at": 12, "dump": "/tmp/snap.json"})",
         [](const ScriptAction& a) {
             EXPECT_EQ(a.kind, Kind::Dump);
             EXPECT_EQ(a.path, "/tmp/snap.json");
             // Leaving out "objects" is allowed and gives an empty list. An "objects" value that
             // is not a list of non-empty names is an error.
             EXPECT_TRUE(a.objects.empty());
         }},
        {R"({"at": 12, "dump": "s.json", "objects": ["Bus", "GUI_Pause.Btn_Close"]})",
         [](const ScriptAction& a) {
             // The parentheses around the expected vector are needed: the preprocessor would
             // otherwise split the braced list at its comma and see too many macro arguments.
             EXPECT_EQ(a.objects, (std::vector<std::string>{"Bus", "GUI_Pause.Btn_Close"}));
         }},
        {R"({"at": 13, "exit": true})", [](const ScriptAction& a) { EXPECT_EQ(a.kind, Kind::Exit); }},
    };
    for (const auto& c : cases) {
        // The checks run inside lambdas that know nothing of the table, so the trace is what ties
        // a failed expectation to its script line.
        SCOPED_TRACE(c.text);
        const auto actions = parseOk(c.text + "\n");
        // Guards the indexing below. As a fatal check it also ends the whole test, so later rows
        // do not run after a wrong count.
        ASSERT_EQ(actions.size(), 1u);
        // Script lines are counted from 1; 0 is kept for errors that concern the file as a whole.
        EXPECT_EQ(actions[0].line, 1);
        c.check(actions[0]);
    }
}

// A script without actions is a valid script and not an error. An error would also yield an empty
// list, but parseOk has then already recorded a failure.
TEST(RunnerScript, EmptyScriptHasNoActions) {
    EXPECT_TRUE(parseOk("").empty());
    EXPECT_TRUE(parseOk("\n\n# only a comment\n").empty());
}

// Actions come out by time, and those with equal times stay in the order in which they were
// written.
TEST(RunnerScript, SortsByTimeKeepingFileOrderForTies) {
    const auto actions = parseOk(R"({"at": 5, "press": "late"})"
                                 "\n"
                                 R"({"at": 1, "press": "first-at-1"})"
                                 "\n"
                                 R"({"at": 0.5, "press": "earliest"})"
                                 "\n"
                                 R"({"at": 1, "press": "second-at-1"})"
                                 "\n"
                                 R"({"at": 1, "press": "third-at-1"})"
                                 "\n");
    // The loop below indexes five entries, so the count has to hold first.
    ASSERT_EQ(actions.size(), 5u);
    const char* order[] = {"earliest", "first-at-1", "second-at-1", "third-at-1", "late"};
    const int lines[] = {3, 2, 4, 5, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(actions[i].target, order[i]);
        EXPECT_EQ(actions[i].line, lines[i]);
    }
}

TEST(RunnerScript, LongScriptsKeepTiesInFileOrder) {
    // Enough lines that an unstable sort would reorder equal times.
    std::string script;
    // 7 leaves 1 when divided by 3, so the times run 0, 1, 2, 0, 1, 2 and so on, which gives
    // twenty actions for each of three times, spread over the whole script.
    for (int i = 0; i < 60; ++i) script += "{\"at\": " + std::to_string((i * 7) % 3) + ", \"exit\": true}\n";
    const auto actions = parseOk(script);
    ASSERT_EQ(actions.size(), 60u);
    // Comparing neighbours is enough: if no pair is out of order, the whole list is in order.
    for (size_t i = 1; i < actions.size(); ++i) {
        ASSERT_LE(actions[i - 1].at, actions[i].at);
        // The times are small whole numbers, which doubles hold exactly, so == is reliable for
        // spotting a tie.
        if (actions[i - 1].at == actions[i].at) {
            EXPECT_LT(actions[i - 1].line, actions[i].line);
        }
    }
}

// Lines without an action are skipped but still counted, so that the number in an error matches
// what an editor shows.
TEST(RunnerScript, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    // The hex escape of the last mark byte ends at '#', which is not a hex digit. A letter from a
    // to f or a digit directly after it would be taken into the escape and change the byte.
    const std::string script =
        "\xEF\xBB\xBF# menu test\n"                // 1: comment behind an editor's UTF-8 mark
        "\n"                                       // 2
        "   \t \n"                                 // 3: only spaces
        "   # indented comment {not json\n"        // 4
        "{\"at\": 1, \"press\": \"A\"}\r\n"        // 5: CRLF
        "\r\n"                                     // 6
        "  {\"at\": 2, \"load\": \"Levels\"}  \n"  // 7: surrounding spaces
        "{\"at\": 3, \"exit\": true}";             // 8: no final newline
    const auto actions = parseOk(script);
    ASSERT_EQ(actions.size(), 3u);
    // Four lines without actions come first, and the mark at the start of the file neither adds a
    // line nor keeps the first one from being seen as a comment.
    EXPECT_EQ(actions[0].line, 5);
    EXPECT_EQ(actions[0].target, "A");
    EXPECT_EQ(actions[1].line, 7);
    EXPECT_EQ(actions[1].scene, "Levels");
    // The last line counts although the text ends without a newline.
    EXPECT_EQ(actions[2].line, 8);
    EXPECT_EQ(actions[2].kind, Kind::Exit);
}

// One script line that must be refused. The reason is matched as a part of the message, so a row
// can name just the words that tell its rule from the others.
struct BadLine {
    std::string text;
    std::string reason;  // expected part of the reason
};

// Each row breaks the rules in one place, so that the reason found can only come from the rule
// being tested.
TEST(RunnerScript, RejectsBadLinesNamingTheLine) {
    // Many rows sit right beside a limit: levels 0 and 21 around 1 to 20, tilt 90.5 above 90, and
    // 2147483648, one more than a 32-bit integer holds. The size of a number also decides who
    // refuses it: 1e999 does not fit a double and fails as JSON, while 1e300 does and is refused
    // only as a float coordinate. Names are matched by case, so "Press" is an unknown action.
    const BadLine cases[] = {
        {R"({"at": 1, "press": "x")", "malformed JSON"},
        {R"(at 1 press x)", "malformed JSON"},
        {R"({"at": 1, "press": "x"} {"at": 2, "exit": true})", "malformed JSON"},  // two objects on a line
        {R"({"at": 1e999, "press": "x"})", "malformed JSON"},
        {R"([1, 2])", "must be a JSON object"},
        {R"("press")", "must be a JSON object"},
        {R"({"press": "x"})", R"("at" is missing)"},
        {R"({"at": -0.5, "press": "x"})", R"("at" must be a number >= 0)"},
        {R"({"at": "1", "press": "x"})", R"("at" must be a number >= 0)"},
        {R"({"at": null, "press": "x"})", R"("at" must be a number >= 0)"},
        {R"({"at": 1, "jump": true})", R"(unknown action "jump")"},
        {R"({"at": 1, "Press": "x"})", R"(unknown action "Press")"},
        {R"({"at": 1})", "no action"},
        {R"({"at": 1, "seconds": 2})", "no action"},
        {R"({"at": 1, "press": "x", "tap": [1, 2]})", R"(two actions in one line: "press" and "tap")"},
        {R"({"at": 1, "press": "x", "seconds": 2})", R"(unexpected field "seconds" with "press")"},
        {R"({"at": 1, "press": "x", "comment": "hi"})", R"(unexpected field "comment")"},
        {R"({"at": 1, "press": ""})", R"("press" must be a non-empty string)"},
        {R"({"at": 1, "press": 3})", R"("press" must be a non-empty string)"},
        {R"({"at": 1, "hold": "x"})", R"("seconds" is missing)"},
        {R"({"at": 1, "hold": "x", "seconds": -1})", R"("seconds" must be a number >= 0)"},
        {R"({"at": 1, "tap": [1]})", R"("tap" must be [X, Y])"},
        {R"({"at": 1, "tap": [1, 2, 3]})", R"("tap" must be [X, Y])"},
        {R"({"at": 1, "tap": ["1", 2]})", R"("tap" must be [X, Y])"},
        {R"({"at": 1, "tap": {"x": 1, "y": 2}})", R"("tap" must be [X, Y])"},
        {R"({"at": 1, "tap": [1e300, 2]})", R"("tap" must be [X, Y])"},  // no finite float
        {R"({"at": 1, "touch": [0, "began"]})", R"("touch" must be an object)"},
        {R"({"at": 1, "touch": {"phase": "began", "pos": [1, 2]}})", R"("touch.id" is missing)"},
        {R"({"at": 1, "touch": {"id": -1, "phase": "began", "pos": [1, 2]}})",
         R"("touch.id" must be a whole number)"},
        {R"({"at": 1, "touch": {"id": 1.5, "phase": "began", "pos": [1, 2]}})",
         R"("touch.id" must be a whole number)"},
        {R"({"at": 1, "touch": {"id": 0, "phase": "begin", "pos": [1, 2]}})", R"(not "begin")"},
        {R"({"at": 1, "touch": {"id": 0, "phase": "Began", "pos": [1, 2]}})",
         R"("touch.phase" must be began, moved)"},
        {R"({"at": 1, "touch": {"id": 0, "phase": 1, "pos": [1, 2]}})", R"("touch.phase" must be)"},
        {R"({"at": 1, "touch": {"id": 0, "phase": "moved"}})", R"("touch.pos" is missing)"},
        {R"({"at": 1, "touch": {"id": 0, "phase": "moved", "pos": [1, 2], "x": 1}})",
         R"(unexpected field "x" in "touch")"},
        {R"({"at": 1, "drag": {"id": 0, "from": [0, 0], "to": [1, 1]}})", R"("drag.seconds" is missing)"},
        {R"({"at": 1, "drag": {"id": 0, "from": [0, 0], "seconds": 1}})", R"("drag.to" is missing)"},
        {R"({"at": 1, "drag": {"id": 0, "from": 5, "to": [1, 1], "seconds": 1}})",
         R"("drag.from" must be [X, Y])"},
        {R"({"at": 1, "drag": {"id": 0, "from": [0, 0], "to": [1, 1], "seconds": 1}, "seconds": 1})",
         R"(unexpected field "seconds" with "drag")"},
        {R"({"at": 1, "pointer": {"button": 0, "pos": [1, 2]}})", R"("pointer.down" is missing)"},
        {R"({"at": 1, "pointer": {"button": 0, "down": 1, "pos": [1, 2]}})",
         R"("pointer.down" must be true or false)"},
        {R"({"at": 1, "pointer": {"button": "left", "down": true, "pos": [1, 2]}})",
         R"("pointer.button" must be a whole)"},
        {R"({"at": 1, "key": "Up"})", R"("down" is missing)"},
        {R"({"at": 1, "key": "F1", "down": true})", R"(one letter, not "F1")"},
        {R"({"at": 1, "key": "up", "down": true})", R"(not "up")"},
        {R"({"at": 1, "key": "1", "down": true})", R"(not "1")"},
        {R"({"at": 1, "key": "", "down": true})", R"("key" must be)"},
        {R"({"at": 1, "key": "Space", "down": "yes"})", R"("down" must be true or false)"},
        {R"({"at": 1, "autopilot": "on"})", R"("autopilot" must be true or false)"},
        {R"({"at": 1, "tilt": "left"})", R"("tilt" must be a number of degrees from -90 to 90)"},
        {R"({"at": 1, "tilt": 90.5})", R"("tilt" must be a number of degrees from -90 to 90)"},
        {R"({"at": 1, "tilt": -1e308})", R"("tilt" must be a number of degrees from -90 to 90)"},
        {R"({"at": 1, "ads": {"D": {"ready": true}}})", R"(unknown ad network "D")"},
        {R"({"at": 1, "ads": {"Video": {"ready": true}}})", R"(unknown ad network "Video")"},
        {R"({"at": 1, "ads": {"B": true}})", R"("ads.B" must be an object)"},
        {R"({"at": 1, "ads": {"B": {}}})", R"("ads.B.ready" is missing)"},
        {R"({"at": 1, "ads": {"C": {"ready": 1}}})", R"("ads.C.ready" must be true or false)"},
        {R"({"at": 1, "ads": {"C": {"ready": true, "loadSeconds": 2}}})",
         R"(unexpected field "loadSeconds" in "ads.C")"},
        {R"({"at": 1, "ads": ["A"]})", R"("ads" must be an object)"},
        {R"({"at": 1, "prefs": {"Coins": 2.5}})",
         R"("prefs.Coins" must be a whole number that fits 32 bits)"},
        {R"({"at": 1, "prefs": {"Coins": 2147483648}})", R"("prefs.Coins" must be a whole number)"},
        {R"({"at": 1, "prefs": {"Coins": -2147483649}})", R"("prefs.Coins" must be a whole number)"},
        {R"({"at": 1, "prefs": {"Coins": 1e12}})", R"("prefs.Coins" must be a whole number)"},
        {R"({"at": 1, "prefs": {"Sound": true}})", R"("prefs.Sound" must be a number or a string)"},
        {R"({"at": 1, "prefs": {"Sound": null}})", R"("prefs.Sound" must be a number or a string)"},
        {R"({"at": 1, "prefs": {"": 1}})", "key must not be empty"},
        {R"({"at": 1, "prefs": [1]})", R"("prefs" must be an object)"},
        {R"({"at": 1, "load": ""})", R"("load" must be a non-empty string)"},
        {R"({"at": 1, "replay": 0})", R"("replay" must be a level from 1 to 20)"},
        {R"({"at": 1, "replay": 21})", R"("replay" must be a level from 1 to 20)"},
        {R"({"at": 1, "replay": 2.5})", R"("replay" must be a whole number >= 0)"},
        {R"({"at": 1, "replay": "3"})", R"("replay" must be a whole number >= 0)"},
        {R"({"at": 1, "replay": 3, "bus": ""})", R"("bus" must be a non-empty string)"},
        {R"({"at": 1, "load": "Menu", "bus": "truck2"})", R"(unexpected field "bus" with "load")"},
        {R"({"at": 1, "dump": "s.json", "objects": "Bus"})", R"("objects" must be a list of names)"},
        {R"({"at": 1, "dump": "s.json", "objects": ["Bus", 3]})", R"("objects" must be a list of names)"},
        {R"({"at": 1, "dump": "s.json", "objects": [""]})", R"("objects" must be a list of names)"},
        {R"({"at": 1, "dump": true})", R"("dump" must be a non-empty string)"},
        {R"({"at": 1, "exit": false})", R"("exit" must be true)"},
        {R"({"at": 1, "exit": 1})", R"("exit" must be true)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Good lines, a comment and a blank line before the bad one: the error must name line 4.
        const ScriptError e = parseBad("{\"at\": 0, \"load\": \"MainMenu\"}\n# c\n\n" + c.text +
                                       "\n{\"at\": 9, \"exit\": true}\n");
        // The valid action after the bad line makes sure that the parser reports where it failed
        // and not the last line it could read.
        EXPECT_EQ(e.line, 4);
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << "reason: " << e.reason;
        // A reason is printed as part of a one-line message, so it must hold for every row that no
        // line break slips in.
        EXPECT_EQ(e.reason.find('\n'), std::string::npos);
    }
}

TEST(RunnerScript, ReportsOnlyTheFirstBadLine) {
    const ScriptError e =
        parseBad("{\"at\": 1, \"exit\": true}\n{\"at\": 1, \"fly\": 1}\n{\"at\": 1, \"swim\": 1}\n");
    EXPECT_EQ(e.line, 2);
    // Compared in full, unlike the table above, so nothing about the third line may be appended.
    EXPECT_EQ(e.reason, R"(unknown action "fly")");
}

TEST(RunnerScript, ReasonsStayOneShortLine) {
    // Control characters and long names from the script are escaped and cut, so stderr gets one readable
    // line.
    const std::string longName(500, 'q');
    // The doubled backslashes put JSON escapes into the script, which the JSON parser turns into a
    // real line break and a real bell character. The action name therefore holds raw control
    // characters by the time the reason is built.
    const ScriptError e = parseBad("{\"at\": 1, \"x\\n\\u0007" + longName + "\": 1}\n");
    EXPECT_EQ(e.line, 1);
    EXPECT_EQ(e.reason.find('\n'), std::string::npos);
    EXPECT_EQ(e.reason.find('\a'), std::string::npos);
    EXPECT_LT(e.reason.size(), 120u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with". The control characters must show up again as escapes, in their place before
    // the q's.
    EXPECT_EQ(e.reason.rfind("unknown action \"x\\n\\u0007qqq", 0), 0u) << e.reason;

    // The string is never closed, so the failure comes from reading the JSON and not from checking
    // the action, and a separate path has to keep the message short.
    const ScriptError m =
        parseBad("{\"at\": 1, \"press\": \"" + std::string(5000, 'z') + "\n");  // unterminated
    EXPECT_NE(m.reason.find("malformed JSON"), std::string::npos);
    // The limit is wider than for an unknown action, but far below the 5000 characters of the
    // broken string, so the input cannot be quoted whole.
    EXPECT_LT(m.reason.size(), 250u);
}

// Goes through loadRunnerScript and real files, where the tests above used a stream.
TEST(RunnerScript, LoadsAFileAndReportsAnUnreadableOne) {
    // Creating a directory that already exists is not an error, so leftovers of an earlier run do
    // no harm; opening the file for writing also replaces its old content.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "runner_script_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "good.jsonl").string();
    {
        // The inner block closes the stream before the script is loaded. Without it the text could
        // still sit in the stream's buffer and the file would look empty.
        std::ofstream out(path);
        out << "# demo\n{\"at\": 2, \"exit\": true}\n{\"at\": 1, \"tap\": [1, 2]}\n";
    }
    auto good = loadRunnerScript(path);
    // std::get throws when the variant holds the other alternative, so this has to be settled
    // before the list is taken out.
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptAction>>(good));
    const auto& actions = std::get<std::vector<ScriptAction>>(good);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, Kind::Tap);
    EXPECT_EQ(actions[0].line, 3);
    EXPECT_EQ(actions[1].kind, Kind::Exit);

    // Two ways to be unreadable: a path where nothing exists, and a path that exists but is a
    // directory. The second matters because opening a directory succeeds on some platforms and
    // only reading it fails.
    for (const std::string& unreadable : {(dir / "missing.jsonl").string(), dir.string()}) {
        auto bad = loadRunnerScript(unreadable);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(bad)) << unreadable;
        EXPECT_EQ(std::get<ScriptError>(bad).line, 0);
        // Only the start of the reason is fixed. What follows "the file " is left open, since the
        // two paths fail for different causes.
        EXPECT_EQ(
            std::get<ScriptError>(bad).reason.rfind("cannot read script " + unreadable + ": the file ", 0),
            0u)
            << std::get<ScriptError>(bad).reason;
    }
    std::filesystem::remove_all(dir);
}

TEST(RunnerScript, FormatsTheErrorLine) {
    EXPECT_EQ(formatScriptError("tests/menu.jsonl", {7, R"(unknown action "jump")"}),
              R"(script tests/menu.jsonl line 7: unknown action "jump")");
    // The file itself could not be read: there is no line to name, and the reason already names the file.
    EXPECT_EQ(formatScriptError("gone.jsonl", {0, "cannot read script gone.jsonl"}),
              "cannot read script gone.jsonl");
    // Whatever the path holds, the message stays on one line.
    EXPECT_EQ(formatScriptError("a\nb.jsonl", {1, "\"at\" is missing"}),
              "script a b.jsonl line 1: \"at\" is missing");
}

}  // namespace
}  // namespace br
