// docs/automation.md stays true: every example it marks is run against the built game (the marks are
// explained at the end of that page). A new example is picked up by adding it to the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

// Parses the fenced blocks of the page, runs those marked as examples and compares exit status,
// standard error and events with what the marks promise. SetUp fills blocks; each test then picks
// its blocks by language and kind. A command is split by commandWords, a script is written to a
// file, and both runs end in expectOutcome. That method also gathers output lines in seenLines, so
// the sample trace can be checked only after the examples have run, within the same test.
const std::string kDocPath = std::string(BUSRIDE_TEST_DATA) + "/../../docs/automation.md";

// One fenced block and the words on its opening fence. "```sh example exit=2" gives lang "sh",
// kind "example" and the attribute exit with the value "2".
struct Block {
    int line = 0;  // of the opening fence
    std::string lang, kind;
    std::map<std::string, std::string> attrs;
    std::string body;
    std::string where() const { return "docs/automation.md line " + std::to_string(line); }
    std::string attr(const std::string& key, const std::string& fallback = "") const {
        auto it = attrs.find(key);
        return it == attrs.end() ? fallback : it->second;
    }
    // Splits an attribute at its commas and drops empty items: "a,,b" gives a and b. A missing
    // attribute gives an empty list, so nothing is demanded of the run.
    std::vector<std::string> list(const std::string& key) const {
        std::vector<std::string> out;
        std::stringstream in(attr(key));
        for (std::string item; std::getline(in, item, ',');)
            if (!item.empty()) out.push_back(item);
        return out;
    }
};

// Fenced blocks that start at the beginning of a line: "```LANG [KIND] [key=value ...]".
std::vector<Block> readBlocks(std::string& error) {
    std::ifstream in(kDocPath);
    if (!in) {
        error = "cannot read " + kDocPath;
        return {};
    }
    std::vector<Block> blocks;
    std::optional<Block> open;
    int n = 0;
    for (std::string text; std::getline(in, text);) {
        ++n;
        if (!text.starts_with("```")) {
            if (open) open->body += text + "\n";
            continue;
        }
        // Inside a block the next fence closes it, whatever words follow the backticks.
        if (open) {
            blocks.push_back(std::move(*open));
            // A moved-from optional still holds a value, so without the reset the next fence would
            // count as a closing one.
            open.reset();
            continue;
        }
        Block b;
        b.line = n;
        std::istringstream words(text.substr(3));
        words >> b.lang;
        for (std::string w; words >> w;) {
            // Split at the first "=", so a value may contain more of them, but no spaces. After
            // the first bare word, which is the kind, further bare words are ignored.
            if (const auto eq = w.find('='); eq != std::string::npos)
                b.attrs[w.substr(0, eq)] = w.substr(eq + 1);
            else if (b.kind.empty())
                b.kind = w;
        }
        open = std::move(b);
    }
    if (open) error = "the block at line " + std::to_string(open->line) + " is not closed";
    return blocks;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. This matters because a scratch path may itself
    // contain "/tmp/", which would otherwise be replaced again without end. The text to look for
    // must not be empty.
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

// The words of a documented command line: "\" at a line end continues it, quotes group words. Shell
// syntax beyond that (pipes, redirections) has no place in an example and is refused.
std::vector<std::string> commandWords(const std::string& body, std::string& error) {
    const std::string text = replaceAll(body, "\\\n", " ");
    std::vector<std::string> words;
    std::string word;
    // Kept apart from the word's text so that a quoted empty argument counts: '' gives one empty
    // word, while spaces alone give none.
    bool inWord = false;
    char quote = 0;
    for (char c : text) {
        // Between quotes all characters but the closing quote are taken as they are, shell
        // characters, spaces and the other kind of quote included.
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '|' || c == '>' || c == '<' || c == ';' || c == '&' || c == '$' || c == '`') {
            error = std::string("shell syntax \"") + c + "\" in a command example";
            return {};
        } else {
            word += c;
            inWord = true;
        }
    }
    // The words are still returned here, so the caller has to look at the error first.
    if (quote) error = "unclosed quote in a command example";
    if (inWord) words.push_back(word);
    return words;
}

// Compares whole words: "--prefs=x" does not count as "--prefs".
bool has(const std::vector<std::string>& words, const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

class AutomationDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        blocks = readBlocks(error);
        // A fatal failure in SetUp keeps the test's body from running on a page that was not read
        // in full.
        ASSERT_TRUE(error.empty()) << error;
    }

    // Writes every block that has a name into `scratch`, with /tmp/ standing for it.
    void writeNamedBlocks(const std::string& scratch) const {
        // Each example gets the named files of the whole page, not just those near it, so a
        // command may use a file shown elsewhere.
        for (const Block& b : blocks) {
            if (b.attr("name").empty()) continue;
            if (!b.attr("name").starts_with("/tmp/")) {
                ADD_FAILURE() << b.where() << ": name= is a path under /tmp/";
                continue;
            }
            // The path and the text are both translated, so files that name each other still
            // match. The stream is a temporary and closes at the end of the statement, before the
            // game starts.
            std::ofstream(replaceAll(b.attr("name"), "/tmp/", scratch + "/"))
                << replaceAll(b.body, "/tmp/", scratch + "/");
        }
    }

    // Checks the exit status, the message of a failed run and the events an example promises.
    void expectOutcome(const Block& b, const brtest::RunResult& r, bool traced) {
        const int expected = std::stoi(b.attr("exit", "0"));
        EXPECT_EQ(r.status, expected) << r.err;
        if (expected != 0) {
            EXPECT_FALSE(r.err.empty()) << "a failed run explains itself on standard error";
        } else if (traced) {
            EXPECT_EQ(r.err, "") << "with --trace, diagnostics belong in the trace";
        }
        std::set<std::string> events;
        std::istringstream out(r.out);
        for (std::string line; std::getline(out, line);) {
            // Comes before the test for tracing, so the output of untraced runs is gathered as
            // well.
            seenLines.insert(line);
            if (!traced) continue;
            // Exceptions are switched off: a malformed line gives a value that is no object and is
            // reported below, and the remaining lines are still checked.
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) {
                ADD_FAILURE() << "not a trace line: " << line;
                continue;
            }
            events.insert(j["event"].get<std::string>());
        }
        // Events are gathered from traced runs only, so an example that promises events without
        // --trace fails here.
        for (const std::string& e : b.list("events")) {
            EXPECT_TRUE(events.count(e)) << "no \"" << e << "\" event";
        }
    }

    std::vector<Block> blocks;
    std::set<std::string> seenLines;  // stdout lines of every run, for the sample trace
};

}  // namespace

TEST_F(AutomationDocTest, EveryCommandAndScriptExampleRunsAsDocumented) {
    int commands = 0, scripts = 0;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.where());
        if (b.lang == "sh" && b.kind == "example") {
            ++commands;
            std::string error;
            std::vector<std::string> words = commandWords(b.body, error);
            // The test for an empty list has to come before words[0] is read.
            if (!error.empty() || words.empty() || words[0] != "./build/busride") {
                ADD_FAILURE() << "examples run the built game, ./build/busride, with plain words " << error;
                continue;
            }
            words.erase(words.begin());
            // These two options only print something, so they are excused from naming a display
            // mode and a store.
            const bool printsOnly = has(words, "--help") || has(words, "--registry");
            if (!printsOnly && !has(words, "--headless")) {
                ADD_FAILURE() << "commands that need a display are plain ```sh blocks";
                continue;
            }
            // A run that gets as far as the store must never touch the player's own.
            if (!printsOnly && b.attr("exit", "0") != "2" && !has(words, "--prefs")) {
                ADD_FAILURE() << "a headless example names its --prefs store";
                continue;
            }
            // A new folder for each example, so that no run finds the progress or the files
            // another one left behind.
            brtest::TestAssets scratch;
            writeNamedBlocks(scratch.dir());
            for (auto& w : words) w = replaceAll(w, "/tmp/", scratch.dir() + "/");
            expectOutcome(b, brtest::runGame(words), has(words, "--trace"));
        } else if (b.lang == "jsonl" && b.kind == "script") {
            ++scripts;
            brtest::TestAssets scratch;
            writeNamedBlocks(scratch.dir());
            const std::string script = scratch.dir() + "/example.jsonl";
            // The script's own paths, such as the target of a dump, have to point into the scratch
            // folder too.
            std::ofstream(script) << replaceAll(b.body, "/tmp/", scratch.dir() + "/");
            const auto r =
                brtest::runGame({"--headless", "--trace", "--prefs", scratch.dir() + "/progress.db",
                                 "--script", script, "--exit-after", b.attr("seconds", "60")});
            expectOutcome(b, r, true);
        }
    }
    // Without these two counts a page whose marks had changed would pass with nothing run.
    EXPECT_GT(commands, 0) << "no ```sh example block found: the marks of the page changed";
    EXPECT_GT(scripts, 0) << "no ```jsonl script block found: the marks of the page changed";

    // The sample trace is what runs really write.
    for (const Block& b : blocks) {
        if (b.lang != "jsonl" || b.kind != "trace") continue;
        SCOPED_TRACE(b.where());
        std::istringstream lines(b.body);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) {
                EXPECT_TRUE(seenLines.count(line)) << "no example wrote " << line;
            }
    }
}

TEST_F(AutomationDocTest, SampleSnapshotAndSettingsFilesMatchTheGame) {
    brtest::TestAssets scratch;
    const std::string dump = scratch.dir() + "/now.json";
    ASSERT_EQ(brtest::runGame(
                  {"--headless", "--prefs", scratch.dir() + "/p.db", "--exit-after", "0.5", "--dump", dump})
                  .status,
              0);
    const auto real = brtest::readJson(dump);
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.where());
        if (b.lang == "json" && b.kind == "snapshot") {
            const auto sample = nlohmann::json::parse(b.body);
            // Only the top-level names are compared, as the values depend on the run. The sets
            // must be equal, so a name missing from the page fails as much as one the game no
            // longer writes.
            std::set<std::string> documented, written;
            for (auto& [k, v] : sample.items()) documented.insert(k);
            for (auto& [k, v] : real.items()) written.insert(k);
            EXPECT_EQ(documented, written);
        } else if (b.lang == "json" && b.kind == "ads") {
            const std::string file = scratch.dir() + "/ads.json";
            std::ofstream(file) << b.body;
            const auto r = brtest::runGame({"--headless", "--trace", "--ads", file, "--prefs",
                                            scratch.dir() + "/a.db", "--exit-after", "0.1"});
            ASSERT_EQ(r.status, 0) << r.err;
            for (const auto& line : r.trace()) {
                if (line["event"] == "log") {
                    // An accepted file leaves no log line that speaks of the ads settings; exit
                    // status 0 alone would not show that.
                    EXPECT_EQ(line["text"].get<std::string>().find("ads settings"), std::string::npos)
                        << line.dump();
                }
            }
        }
    }
}
