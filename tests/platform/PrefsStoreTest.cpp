/*
 * Drives a key-value store over SQLite, in temporary files and in memory, and checks what is read
 * back after clean closes, kills, locks, full disks and damaged files. The usual path is to write
 * through one store, let its scope end, then open another on the same path and read. Plain SQLite
 * connections work beside the store to hold locks, watch commits or read rows, so the file itself
 * is checked too. Scopes matter: a second store on a file that is still open reads it but does not
 * save. Log lines are counted, so a new message from the store can fail a test.
 */
#include "platform/store/PrefsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/FaultyVfs.h"

namespace br {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::SizeIs;
using ::testing::StartsWith;

using namespace std::string_literals;

// Binary mode keeps the bytes as they are, which the before-and-after comparisons rely on. A file
// that cannot be opened reads as an empty string.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes when the function returns, so a store opened
// next finds all the bytes.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs `body` in a forked child; returns the child's wait status.
template <typename Body>
int inChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        // _exit skips the test framework's cleanup in the child, so the parent's temporary folder
        // is not removed under it. A store local to `body` has been closed by now, unless the body
        // killed the process first. Test assertions made in the child would not count in the
        // parent, so results travel in the exit code.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Builds an SQLite database that is valid but is not ours.
void makeForeignDb(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    // Opening an existing file keeps its content, so the same helper also alters a store the game
    // made. A failed ASSERT returns from this helper alone; the caller carries on unless it checks
    // for a fatal failure.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Gives each test a new folder of its own and a log to collect lines in. The folder and all that
// the test left in it, moved-aside files and logs included, go away in TearDown.
class PrefsStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so it needs a buffer it may change;
        // `tmpl` holds the real folder name afterwards.
        std::string tmpl = (fs::path(::testing::TempDir()) / "prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are added back first, because a folder without write permission could not
        // be emptied. The error code overloads keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    PrefsStore::LogFn logInto() {
        // The function keeps a pointer to the fixture, so a store that uses it must not outlive
        // the test. Stores local to a test body meet this, as the fixture is destroyed after the
        // body returns.
        return [this](const std::string& line) { log_.push_back(line); };
    }

    fs::path dir_;
    std::string file_;
    // Shared by all stores in a test that were opened with logInto(). Tests that open several
    // stores in a loop clear it before the one whose lines they count, or else give a store a
    // logger of its own.
    std::vector<std::string> log_;
};

// One key and the value to store under it. The type held in `value` decides whether it goes in as
// an integer or as text, so 123 and "123" are different cases.
struct ValueCase {
    const char* name;
    std::string key;
    PrefValue value;
};

const std::vector<ValueCase>& valueCases() {
    static const std::vector<ValueCase> cases = {
        {"zero", "Score", int32_t{0}},
        {"positive", "th1_83", int32_t{6}},
        {"negative", "neg", int32_t{-25000}},
        {"int32 min", "min", std::numeric_limits<int32_t>::min()},
        {"int32 max", "max", std::numeric_limits<int32_t>::max()},
        {"key differing only in case", "score", int32_t{77}},
        {"empty text", "empty", ""s},
        {"text", "truck2_83", "false"s},
        {"digits stay text", "digits", "123"s},
        {"unicode", "unicode",
         "Stra\xc3\x9f"
         "e \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x9a\x8c"s},
        {"embedded NUL", "nul", "a\0b"s},
        {"not UTF-8", "bytes", "\xff\xfe\x80"s},
        {"long text", "long", std::string(100000, 'x')},
        {"empty key", "", int32_t{5}},
    };
    return cases;
}

// Checks both readers, the one that fits the stored type and the other one. A value of the wrong
// type must read as the default, 0 or an empty text, while hasKey still says the key is there.
void expectHolds(const PrefsStore& store, const ValueCase& c) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(store.hasKey(c.key));
    if (const int32_t* i = std::get_if<int32_t>(&c.value)) {
        EXPECT_EQ(store.getInt(c.key), *i);
        EXPECT_EQ(store.getString(c.key), "");  // an integer reads as a missing text
    } else {
        EXPECT_EQ(store.getString(c.key), std::get<std::string>(c.value));
        EXPECT_EQ(store.getInt(c.key), 0);  // a text, even "123", reads as a missing integer
    }
}

// Picks the setter by the type held in the variant, the counterpart of expectHolds.
void writeCase(PrefsStore& store, const ValueCase& c) {
    if (const int32_t* i = std::get_if<int32_t>(&c.value)) {
        store.setInt(c.key, *i);
    } else {
        store.setString(c.key, std::get<std::string>(c.value));
    }
}

TEST(PrefsStoreTest, MissingKeysReadAsDefaults) {
    PrefsStore store(":memory:");
    EXPECT_FALSE(store.hasKey("Score"));
    EXPECT_EQ(store.getInt("Score"), 0);
    EXPECT_EQ(store.getString("Sound"), "");
    EXPECT_THAT(store.all(), IsEmpty());
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.path(), ":memory:");
}

TEST(PrefsStoreTest, MemoryStoreRoundTripsValues) {
    PrefsStore store(":memory:");
    // All cases are written before one is checked. Keys that wrongly fell together, such as
    // "Score" and "score", would then show as a lost value and as a count below the 14 cases.
    for (const ValueCase& c : valueCases()) writeCase(store, c);
    for (const ValueCase& c : valueCases()) expectHolds(store, c);
    EXPECT_THAT(store.all(), SizeIs(valueCases().size()));
}

TEST_F(PrefsStoreFileTest, ValuesRoundTripThroughTheFile) {
    const std::string nested = (dir_ / "a" / "b" / "prefs.db").string();  // folders are created
    {
        PrefsStore store(nested, logInto());
        ASSERT_TRUE(store.persistent());
        for (const ValueCase& c : valueCases()) writeCase(store, c);
        for (const ValueCase& c : valueCases()) expectHolds(store, c);
    }
    // The first store is closed by now, so what is read here came from the file. The empty log
    // also shows that neither opening nor writing found anything to report.
    PrefsStore reopened(nested, logInto());
    for (const ValueCase& c : valueCases()) expectHolds(reopened, c);
    EXPECT_THAT(reopened.all(), SizeIs(valueCases().size()));
    EXPECT_THAT(log_, IsEmpty());
}

TEST_F(PrefsStoreFileTest, OverwriteReplacesValueAndType) {
    {
        PrefsStore store(file_);
        store.setInt("k", 5);
        // The key changes type here. The old integer must go with it: a leftover 5 would still be
        // returned by getInt, which has to read a text as 0.
        store.setString("k", "x");
        EXPECT_EQ(store.getInt("k"), 0);
        EXPECT_EQ(store.getString("k"), "x");
    }
    {
        PrefsStore store(file_);
        EXPECT_EQ(store.getInt("k"), 0);
        EXPECT_EQ(store.getString("k"), "x");
        store.setInt("k", -3);
    }
    PrefsStore store(file_);
    EXPECT_EQ(store.getInt("k"), -3);
    EXPECT_EQ(store.getString("k"), "");
    EXPECT_THAT(store.all(), ElementsAre(Pair("k", PrefValue(int32_t{-3}))));
}

TEST_F(PrefsStoreFileTest, KeysThatLookLikeSqlAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "a'; DROP TABLE prefs; --", "x\"); DELETE FROM prefs; --", "%", "_", "?1", ":key", "a", "a\0b"s,
    };
    {
        PrefsStore store(file_);
        // Values start at 1, since a missing key reads as 0 and a lost first key would otherwise
        // go unnoticed.
        for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int32_t>(i) + 1);
    }
    PrefsStore store(file_);
    ASSERT_THAT(store.all(), SizeIs(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.getInt(keys[i]), static_cast<int32_t>(i) + 1) << i;
    // "a'" is the start of a stored key, cut at the quote. It would turn up if the key had been
    // pasted into the SQL text and ended there.
    EXPECT_FALSE(store.hasKey("a'"));
    EXPECT_FALSE(store.hasKey("b"));  // "_" and "%" are not patterns
}

TEST_F(PrefsStoreFileTest, AllIsSortedByKeyBytewise) {
    // The order is that of the raw bytes: "10" comes before "9" because '1' is below '9', capitals
    // come before small letters, and the two-byte letter is last because 0xc3, taken as unsigned,
    // is above all ASCII.
    const std::vector<std::string> expected = {"",  "10", "9",       "A", "TotalLevelsUnlocked",
                                               "a", "b",  "\xc3\xa9"};
    {
        PrefsStore store(file_);
        for (const char* k : {"b", "\xc3\xa9", "9", "a", "", "TotalLevelsUnlocked", "A", "10"})
            store.setInt(k, 1);
        std::vector<std::string> keys;
        for (const auto& [k, v] : store.all()) keys.push_back(k);
        EXPECT_EQ(keys, expected);
    }
    // The same order has to hold for a store filled from the file as for one filled by writes in
    // scrambled order.
    PrefsStore store(file_);
    std::vector<std::string> keys;
    for (const auto& [k, v] : store.all()) keys.push_back(k);
    EXPECT_EQ(keys, expected);
}

TEST(PrefsStoreTest, OnWriteReportsEveryWriteWithKeyAndValue) {
    PrefsStore store(":memory:");
    std::vector<std::pair<std::string, PrefValue>> seen;
    // The callback gets the value as well as the key, so the order of the calls and the type of
    // each value can be compared in one go.
    store.onWrite = [&](const std::string& k, const PrefValue& v) { seen.emplace_back(k, v); };
    store.setInt("Score", 1000);
    store.setString("Sound", "Off");
    store.setInt("Score", 1000);  // the same value again is still a write
    EXPECT_THAT(seen, ElementsAre(Pair("Score", PrefValue(int32_t{1000})), Pair("Sound", PrefValue("Off"s)),
                                  Pair("Score", PrefValue(int32_t{1000}))));
}

TEST_F(PrefsStoreFileTest, ValueWrittenByAnotherProcessIsReadByANewStore) {
    {
        PrefsStore store(file_);
        store.setInt("Score", 1000);
        store.setString("Sound", "On");
    }
    // The parent's store was closed at the end of its scope, so the child opens the file as the
    // one copy in use and may write. Exit code 2 means that the child did not read the parent's
    // value.
    const int status = inChild([&] {
        PrefsStore store(file_);
        if (store.getInt("Score") != 1000) _exit(2);
        store.setInt("Score", 2000);
        store.setString("truck3_83", "true");
    });
    // The status is the raw word from waitpid: the exit code counts only after WIFEXITED has shown
    // that the child was not ended by a signal.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    PrefsStore store(file_);
    EXPECT_EQ(store.getInt("Score"), 2000);
    EXPECT_EQ(store.getString("truck3_83"), "true");
    EXPECT_EQ(store.getString("Sound"), "On");

    // The file itself is in write-ahead-log mode (the mode is kept in the file).
    sqlite3* db = nullptr;
    // A plain read-only connection asks for the mode without going through the store, so the
    // answer comes from the file and not from a setting of the store's own connection.
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(PrefsStoreFileTest, ProcessKilledRightAfterAWriteLosesNothing) {
    const int status = inChild([&] {
        PrefsStore store(file_);
        for (int i = 1; i <= 20; ++i) store.setInt("one" + std::to_string(i) + "_" + std::to_string(i), i);
        store.setString("Sound", "Off");
        store.setInt("Score", 1000);
        // SIGKILL cannot be caught, so no destructor runs and SQLite gets no chance to fold its
        // log back into the main file.
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // No clean close happened: the writes are only in the log, which the next open must recover.
    ASSERT_TRUE(fs::exists(file_ + "-wal"));

    // The values must come back without a log line: recovering after a kill is normal work and not
    // damage.
    PrefsStore store(file_, logInto());
    EXPECT_EQ(store.getInt("Score"), 1000);
    EXPECT_EQ(store.getString("Sound"), "Off");
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(store.getInt("one" + std::to_string(i) + "_" + std::to_string(i)), i);
    EXPECT_THAT(log_, IsEmpty());
}

// Another connection holding the store's write lock, so that saves cannot go through meanwhile.
class WriteLockHeld {
public:
    explicit WriteLockHeld(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. In
        // write-ahead-log mode readers are not held up by it, so only saving is blocked.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Rolling back gives up the lock with nothing changed, so saves can go through again from the
    // end of the object's scope.
    ~WriteLockHeld() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    // The object owns its connection. A copy would roll back and close the same handle twice.
    WriteLockHeld(const WriteLockHeld&) = delete;
    WriteLockHeld& operator=(const WriteLockHeld&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// The file's commit counter as another connection sees it: it moves whenever the store commits.
class CommitCounter {
public:
    explicit CommitCounter(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    ~CommitCounter() { sqlite3_close(db_); }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;
    // SQLite changes data_version when some other connection has committed. The number has meaning
    // only against an earlier one from the same connection, so a test keeps one counter and
    // compares two calls. It is -1 if the query fails.
    long long now() const {
        long long v = -1;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            v = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return v;
    }
    // What a fresh reader of the file finds for `key` (empty when there is no row).
    std::string fileValue(const std::string& key) const {
        // Integers come back as bare digits and texts with "text:" in front, so the integer 5
        // gives "5" and the text "5" gives "text:5". An empty result means no row, since an empty
        // text still gives "text:".
        std::string v;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT coalesce(ival, 'text:' || sval) FROM prefs WHERE key = ?1", -1,
                               &stmt, nullptr) == SQLITE_OK) {
            // A length of -1 binds the key up to its first zero byte, so this helper suits keys
            // without embedded zeros.
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

// A value written again as it already is costs no commit, yet is reported like any other write; any
// change of value or type is committed.
TEST_F(PrefsStoreFileTest, RewritingAnUnchangedValueTouchesNoFile) {
    // `before` is written first, then `after` to the same key. `commits` says whether the second
    // write has to show in the file's commit counter.
    struct Case {
        const char* name;
        PrefValue before, after;
        bool commits;
    };
    // The type counts as part of the value: 5 and "5", or an empty text and 0, look alike to a
    // careless comparison but must each be committed as a change.
    const Case cases[] = {
        {"same integer", int32_t{1000}, int32_t{1000}, false},
        {"same text", "true"s, "true"s, false},
        {"same empty text", ""s, ""s, false},
        {"other integer", int32_t{1000}, int32_t{1001}, true},
        {"integer to text of its digits", int32_t{5}, "5"s, true},
        {"text to integer", "0"s, int32_t{0}, true},
        {"empty text to zero", ""s, int32_t{0}, true},
    };
    const auto put = [](PrefsStore& store, const PrefValue& v) {
        if (const int32_t* i = std::get_if<int32_t>(&v))
            store.setInt("k", *i);
        else
            store.setString("k", std::get<std::string>(v));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so the value and log files of the case before
        // cannot turn a first write into an unchanged one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        PrefsStore store(file_, logInto());
        std::vector<PrefValue> seen;
        store.onWrite = [&](const std::string&, const PrefValue& v) { seen.push_back(v); };
        put(store, c.before);
        CommitCounter file(file_);
        // The baseline is taken after the first write, so what moves the counter from here on is
        // the second write.
        const long long before = file.now();
        put(store, c.after);
        EXPECT_EQ(file.now() != before, c.commits);
        EXPECT_THAT(seen, ElementsAre(c.before, c.after));
        // The first store is still open, so this one is a second copy and has a line to say about
        // it. It gets no logger of the test's, which keeps log_ empty for the check at the end.
        PrefsStore reopened(file_);
        EXPECT_THAT(reopened.all(), ElementsAre(Pair("k", c.after)));
    }
    EXPECT_THAT(log_, IsEmpty());
}

// A write that failed to save is saved by a later write of the same value: it is not in the file yet.
TEST_F(PrefsStoreFileTest, RewritingAValueThatFailedToSaveSavesIt) {
    PrefsStore store(file_, logInto());
    store.setInt("Score", 1);
    {
        WriteLockHeld other(file_);
        // The write is refused by the lock, so memory holds 1000 while the file still holds 1.
        store.setInt("Score", 1000);
    }
    ASSERT_THAT(log_, SizeIs(1));
    // Memory already says 1000, so a store that compared only with memory would take this for an
    // unchanged value and skip it. It has to know that the value is still unsaved.
    store.setInt("Score", 1000);
    EXPECT_EQ(CommitCounter(file_).fileValue("Score"), "1000");
    EXPECT_THAT(log_, SizeIs(1));
}

// A batch: every write is seen at once by reads and onWrite, and the file gets all of them together
// at the commit, in one transaction.
TEST_F(PrefsStoreFileTest, BatchedWritesReachTheFileTogetherAtTheCommit) {
    PrefsStore store(file_, logInto());
    store.setInt("Score", 1);
    store.setInt("best_1", 100);
    std::vector<std::string> seen;
    store.onWrite = [&](const std::string& k, const PrefValue&) { seen.push_back(k); };
    CommitCounter file(file_);
    const long long start = file.now();

    // From here on, reads and onWrite follow memory at once while the other connection still sees
    // the old file. The commit counter is the proof that nothing went out early.
    store.beginBatch();
    store.setInt("Score", 2);
    store.setString("Sound", "Off");
    // Rewriting 100 as 100 is still reported to onWrite, which is why four keys are seen for three
    // changing writes.
    store.setInt("best_1", 100);  // unchanged
    store.setInt("Score", 3);
    EXPECT_EQ(store.getInt("Score"), 3);
    EXPECT_EQ(store.getString("Sound"), "Off");
    EXPECT_THAT(seen, ElementsAre("Score", "Sound", "best_1", "Score"));
    EXPECT_EQ(file.now(), start) << "nothing is committed before the batch ends";
    EXPECT_EQ(file.fileValue("Score"), "1");

    store.commitBatch();
    EXPECT_NE(file.now(), start);
    EXPECT_EQ(file.fileValue("Score"), "3");
    EXPECT_EQ(file.fileValue("Sound"), "text:Off");

    // An empty batch commits nothing; after a batch, writes commit one by one again.
    const long long afterBatch = file.now();
    store.beginBatch();
    // Score is 3 already, so this batch has nothing to save. The commit counter must stay where it
    // was, although beginBatch and commitBatch were both called.
    store.setInt("Score", 3);
    store.commitBatch();
    EXPECT_EQ(file.now(), afterBatch);
    store.setInt("Score", 4);
    EXPECT_EQ(file.fileValue("Score"), "4");
    EXPECT_THAT(log_, IsEmpty());
}

// There is no commitBatch here: closing the store has to finish the open batch, or the writes of
// the last frame would be lost on quitting.
TEST_F(PrefsStoreFileTest, BatchStillOpenAtCloseIsCommitted) {
    {
        PrefsStore store(file_, logInto());
        store.beginBatch();
        store.setInt("Score", 1000);
        store.setString("truck2_83", "true");
    }
    PrefsStore reopened(file_, logInto());
    EXPECT_EQ(reopened.getInt("Score"), 1000);
    EXPECT_EQ(reopened.getString("truck2_83"), "true");
    EXPECT_THAT(log_, IsEmpty());
}

// A batch that cannot be committed leaves none of its values in the file, says so for each key, keeps
// them for the run, and saves them with the next write.
TEST_F(PrefsStoreFileTest, BatchThatCannotBeCommittedIsKeptAndRetried) {
    struct Case {
        const char* name;
        bool nextInBatch;
    };
    // The failed batch is the same in both runs. What differs is whether the write that brings the
    // retry stands alone or is in a batch itself.
    for (const Case c : {Case{"retried by a plain write", false}, Case{"retried by the next batch", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.clear();
        PrefsStore store(file_, logInto());
        store.setInt("Score", 1);
        store.beginBatch();
        store.setInt("Score", 1000);
        store.setString("Sound", "Off");
        {
            // The lock is held just around the commit, so the writes in the batch go into memory
            // as usual and only the transaction fails.
            WriteLockHeld other(file_);
            store.commitBatch();
        }

        ASSERT_THAT(log_, SizeIs(2));
        EXPECT_THAT(log_[0], StartsWith("progress store " + file_ + " could not save \"Score\" ("));
        EXPECT_THAT(log_[1], StartsWith("progress store " + file_ + " could not save \"Sound\" ("));
        EXPECT_EQ(store.getInt("Score"), 1000);
        {
            // Neither key may have reached the file: Score still has its old 1 and Sound has no
            // row. One new value without the other would mean that the batch had been split.
            CommitCounter file(file_);
            EXPECT_EQ(file.fileValue("Score"), "1");
            EXPECT_EQ(file.fileValue("Sound"), "");
        }
        if (c.nextInBatch) store.beginBatch();
        // Level is an unrelated key. Writing it must carry Score and Sound along, without another
        // line in the log.
        store.setInt("Level", 3);
        if (c.nextInBatch) store.commitBatch();
        CommitCounter file(file_);
        EXPECT_EQ(file.fileValue("Score"), "1000");
        EXPECT_EQ(file.fileValue("Sound"), "text:Off");
        EXPECT_EQ(file.fileValue("Level"), "3");
        EXPECT_THAT(log_, SizeIs(2));
    }
}

// `damage` makes the file at the given path from nothing, so each case is free to start with a
// store of the game's, another database or plain bytes.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
    const char* reason;  // part of the log line's reason
};

// A store the game made, holding a value, then changed by `sql`.
std::function<void(const std::string&)> gameStoreThen(const char* sql) {
    // The store's inner scope closes it before the SQL runs on the file. The lambda keeps only the
    // pointer to `sql`, which holds good for string literals because they last as long as the
    // program.
    return [sql](const std::string& p) {
        {
            PrefsStore store(p);
            store.setInt("Score", 1000);
        }
        makeForeignDb(p, sql);
    };
}

TEST_F(PrefsStoreFileTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    const std::vector<DamageCase> cases = {
        {"random bytes",
         [](const std::string& p) {
             // A fixed seed gives the same 4096 bytes on each run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::string bytes(4096, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             writeBytes(p, bytes);
         },
         "file is not a database"},
        {"short text file", [](const std::string& p) { writeBytes(p, "Score=1000\n"); },
         "file is not a database"},
        {"truncated store",
         [](const std::string& p) {
             {
                 PrefsStore store(p);
                 for (int i = 0; i < 300; ++i)
                     store.setString("key" + std::to_string(i), std::string(100, 'v'));
             }
             const auto size = fs::file_size(p);
             // 300 values of 100 characters are 30,000 bytes of text alone, so the file has many
             // pages. Cutting it in half leaves a readable start that refers to pages which are no
             // longer there.
             ASSERT_GT(size, 8192u);
             fs::resize_file(p, size / 2);
         },
         "malformed"},
        {"other application's database",
         [](const std::string& p) { makeForeignDb(p, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
         "wrong schema"},
        {"prefs table with other columns",
         [](const std::string& p) { makeForeignDb(p, "CREATE TABLE prefs(name TEXT, value BLOB)"); },
         "wrong schema"},
        // Tables that take the game's statements but lose values: each must be refused, not trusted.
        {"integer column declared TEXT",
         [](const std::string& p) {
             // A column declared TEXT turns a stored 1000 into the text '1000'. The statements
             // would all succeed while the integer lost its type, so the declared schema has to be
             // compared and not just the column names.
             makeForeignDb(p,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, ival TEXT, sval TEXT,"
                           " CHECK ((ival IS NULL) <> (sval IS NULL))) WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('Score', 1000, NULL)");
         },
         "wrong schema"},
        {"extra NOT NULL column",
         [](const std::string& p) {
             makeForeignDb(
                 p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT,"
                 " owner TEXT NOT NULL DEFAULT 'x', CHECK ((ival IS NULL) <> (sval IS NULL))) WITHOUT ROWID");
         },
         "wrong schema"},
        {"recordings table with other columns",
         gameStoreThen("DROP TABLE recordings; CREATE TABLE recordings(name TEXT, data TEXT)"),
         "its recordings table is not the game's"},
        {"recordings without the prefs table",
         [](const std::string& p) {
             makeForeignDb(p,
                           "CREATE TABLE recordings( name TEXT PRIMARY KEY NOT NULL, seconds REAL NOT NULL,"
                           " data BLOB NOT NULL) WITHOUT ROWID");
         },
         "wrong schema"},
        {"trigger on the prefs table",
         gameStoreThen("CREATE TRIGGER forget AFTER UPDATE ON prefs BEGIN DELETE FROM prefs; END"),
         "wrong schema"},
        {"keys out of key order",
         [](const std::string& p) {
             // Rows stored in descending order under a schema that says ascending: the quick check passes,
             // and a lookup misses keys, so a write adds a second row for the same key.
             makeForeignDb(
                 p,
                 "CREATE TABLE prefs(key TEXT NOT NULL, ival INTEGER, sval TEXT,"
                 " CHECK ((ival IS NULL) <> (sval IS NULL)), PRIMARY KEY(key DESC)) WITHOUT ROWID;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)"
                 " INSERT INTO prefs SELECT 'k' || i, i, NULL FROM n;"
                 "PRAGMA writable_schema = ON;"
                 "UPDATE sqlite_master SET sql = 'CREATE TABLE prefs( key TEXT PRIMARY KEY NOT NULL,"
                 " ival INTEGER, sval TEXT, CHECK ((ival IS NULL) <> (sval IS NULL))) WITHOUT ROWID';");
             // Shows first that SQLite's quick check is content with this file. Otherwise the case
             // could pass for a simpler reason than the wrong key order it is about.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             std::string check;
             sqlite3_exec(
                 db, "PRAGMA quick_check",
                 [](void* out, int, char** v, char**) {
                     *static_cast<std::string*>(out) = v[0];
                     return 0;
                 },
                 &check, nullptr);
             sqlite3_close(db);
             ASSERT_EQ(check, "ok") << "the quick check was to miss this";
         },
         "integrity check failed"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = (dir_ / (std::string(c.name) + ".db")).string();
        c.damage(p);
        // A failed ASSERT inside a damage function ends that function only. Without this check the
        // test would go on with a file that was not prepared as meant.
        if (HasFatalFailure()) return;
        // Read before the store opens the file, so that the copy moved aside can be compared byte
        // for byte with what was there.
        const std::string original = readBytes(p);
        log_.clear();
        {
            PrefsStore store(p, logInto());
            ASSERT_THAT(log_, SizeIs(1));
            EXPECT_THAT(log_[0], StartsWith("progress store " + p + " is damaged ("));
            EXPECT_THAT(log_[0], HasSubstr(c.reason));
            EXPECT_THAT(log_[0], EndsWith("); moved aside to " + p + ".damaged-1, starting a fresh store"));
            EXPECT_TRUE(readBytes(p + ".damaged-1") == original) << "the damaged file was changed";
            EXPECT_TRUE(store.persistent());
            EXPECT_THAT(store.all(), IsEmpty());
            // The fresh store must really save: the reopened one finds this value and has nothing
            // to log, so the damage is dealt with once and not at each start.
            store.setInt("Score", 1000);
        }
        log_.clear();
        PrefsStore reopened(p, logInto());
        EXPECT_EQ(reopened.getInt("Score"), 1000);
        EXPECT_THAT(log_, IsEmpty());
    }
}

TEST_F(PrefsStoreFileTest, DamagedFileMovesToFirstFreeNameTogetherWithItsLog) {
    // The first name is taken, so the damaged store has to go to ".damaged-2" and this file must
    // stay as it is.
    writeBytes(file_ + ".damaged-1", "someone else's");
    {
        PrefsStore store(file_);
        for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(100, 'v'));
    }
    // A killed process leaves its last write in the -wal file; then the main file gets damaged.
    const int status = inChild([&] {
        // The child can write because the parent's store has been closed. Killed right after the
        // write, it leaves a log file that belongs to the main file about to be damaged.
        PrefsStore store(file_);
        store.setInt("Score", 5000);
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_TRUE(fs::exists(file_ + "-wal"));
    const auto size = fs::file_size(file_);
    {
        // Opening with in and out but without trunc keeps the file, so its second half is
        // overwritten in place and the length stays the same. For a size of 40,960, writing starts
        // at byte 20,480 and covers 20,480 bytes.
        std::fstream f(file_, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(size / 2));
        f << std::string(size - size / 2, '\xaa');
    }
    {
        PrefsStore store(file_, logInto());
        ASSERT_THAT(log_, SizeIs(1));
        EXPECT_THAT(log_[0], HasSubstr("moved aside to " + file_ + ".damaged-2,"));
        // The old log went with its file instead of being replayed into the fresh store.
        EXPECT_TRUE(fs::exists(file_ + ".damaged-2-wal"));
        EXPECT_THAT(store.all(), IsEmpty());
        EXPECT_EQ(readBytes(file_ + ".damaged-1"), "someone else's");
        store.setInt("Score", 1);
    }
    // The fresh store is closed by now and its file is spoiled in turn. With names 1 and 2 in use,
    // the next one is 3.
    writeBytes(file_, "damaged again");
    log_.clear();
    PrefsStore store(file_, logInto());
    ASSERT_THAT(log_, SizeIs(1));
    EXPECT_THAT(log_[0], HasSubstr("moved aside to " + file_ + ".damaged-3,"));
}

TEST_F(PrefsStoreFileTest, EmptyFileIsAFreshStoreNotDamage) {
    // SQLite itself takes a file of zero bytes for a database without tables, so there is nothing
    // to move aside and nothing to report.
    writeBytes(file_, "");
    {
        PrefsStore store(file_, logInto());
        store.setInt("isFirstTime", 1);
    }
    PrefsStore store(file_, logInto());
    EXPECT_EQ(store.getInt("isFirstTime"), 1);
    EXPECT_THAT(log_, IsEmpty());
    EXPECT_FALSE(fs::exists(file_ + ".damaged-1"));
}

TEST_F(PrefsStoreFileTest, UnusablePathFallsBackToMemoryAndLeavesItAlone) {
    writeBytes(dir_ / "plainfile", "x");
    fs::create_directory(dir_ / "adir");
    // In both cases something that is not a store stands in the way. It must not be renamed as
    // damage is, and the checks after the loop show that the folder and the plain file are still
    // there.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"parent is a file", (dir_ / "plainfile" / "prefs.db").string()},
        {"path is a folder", (dir_ / "adir").string()},
    };
    for (const auto& [name, p] : cases) {
        SCOPED_TRACE(name);
        log_.clear();
        PrefsStore store(p, logInto());
        ASSERT_THAT(log_, SizeIs(1));
        EXPECT_THAT(log_[0], StartsWith("progress store " + p + " could not be opened ("));
        EXPECT_THAT(log_[0], EndsWith("keeping progress in memory only for this run"));
        EXPECT_FALSE(store.persistent());
        // path() still gives the path that was asked for, although the values live in memory.
        // Whether anything is saved is told by persistent().
        EXPECT_EQ(store.path(), p);
        store.setInt("Score", 1000);
        EXPECT_EQ(store.getInt("Score"), 1000);
        EXPECT_FALSE(fs::exists(p + ".damaged-1"));
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "adir"));
    EXPECT_EQ(readBytes(dir_ / "plainfile"), "x");
}

TEST_F(PrefsStoreFileTest, FailedWriteIsLoggedKeptForTheRunAndRetried) {
    PrefsStore store(file_, logInto());
    std::vector<std::string> written;
    store.onWrite = [&](const std::string& k, const PrefValue&) { written.push_back(k); };
    // The first write goes through before the lock is taken, so the file has an older Score that
    // the failed write leaves in place.
    store.setInt("Score", 1);

    // Another connection holds the write lock, so the save cannot go through.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setInt("Score", 1000);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_THAT(log_, SizeIs(1));
    EXPECT_THAT(log_[0], StartsWith("progress store " + file_ + " could not save \"Score\" ("));
    EXPECT_EQ(store.getInt("Score"), 1000);  // the game sees its write for the rest of the run
    // onWrite reports the failed write too, because it follows the game's writes and not the
    // commits.
    EXPECT_THAT(written, ElementsAre("Score", "Score"));

    store.setString("Sound", "On");  // the next write also saves the pending one
    EXPECT_THAT(log_, SizeIs(1));
    PrefsStore reopened(file_);
    EXPECT_EQ(reopened.getInt("Score"), 1000);
    EXPECT_EQ(reopened.getString("Sound"), "On");
}

// The commit hook is where a browser flushes its file cache to real storage: it must come only once
// the value is in the file (another connection reads it), and never for a save that did not happen.
TEST_F(PrefsStoreFileTest, CommitHookFollowsOnlyWritesThatReachedTheFile) {
    PrefsStore store(file_, logInto());
    std::vector<int32_t> inFileAtHook;
    // The hook opens a connection of its own each time, so it sees just what has been committed. A
    // hook called before the commit would record the old value and fail the comparison.
    store.onCommit = [&] {
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT * FROM prefs WHERE key = 'Score'", -1, &stmt, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(reader);
        // Column 1 of the table is the integer value, after the key. A missing row is recorded as
        // -1, which none of the expected lists contains.
        inFileAtHook.push_back(sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 1) : -1);
        sqlite3_finalize(stmt);
        sqlite3_close(reader);
    };
    store.setInt("Score", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setInt("Score", 1000);  // locked out: kept in memory, nothing to flush
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_THAT(inFileAtHook, ElementsAre(1));

    // Two values are saved here, the pending Score and Other, yet the list grows by a single
    // entry: one commit, one call.
    store.setInt("Other", 5);  // saves the pending Score too, then flushes once
    EXPECT_THAT(inFileAtHook, ElementsAre(1, 1000));

    // A frame's writes go to the file together at the end of the frame, and are flushed then, once.
    store.beginBatch();
    store.setInt("Score", 7);
    store.setInt("Other", 6);
    EXPECT_THAT(inFileAtHook, ElementsAre(1, 1000));
    store.commitBatch();
    EXPECT_THAT(inFileAtHook, ElementsAre(1, 1000, 7));

    PrefsStore memory(":memory:");
    bool called = false;
    memory.onCommit = [&] { called = true; };
    // A store in memory has no file to flush, so the hook stays silent even though the write
    // succeeds.
    memory.setInt("Score", 1);
    EXPECT_FALSE(called);
}

// The store's file can be read but not written: the run starts with the player's progress, keeps its
// own writes in memory, says so once, and leaves the file as it was. The faults come from a file layer
// under SQLite, so the cases hold as root too.
TEST_F(PrefsStoreFileTest, UnwritableFileIsReadAndWritesAreKeptForTheRun) {
    struct Case {
        const char* name;
        void (*fault)(brtest::FaultyVfs&);
        const char* says;
    };
    // A read-only file alone is told apart from the other cases by its message. The cases that
    // cannot create new files or have no space share one wording.
    const Case cases[] = {
        {"read-only file", [](brtest::FaultyVfs& v) { v.readOnlyMainFile = true; }, " is read-only;"},
        {"read-only folder", [](brtest::FaultyVfs& v) { v.noNewFiles = true; }, " cannot be written ("},
        {"read-only mount", [](brtest::FaultyVfs& v) { v.readOnlyMainFile = v.noNewFiles = true; },
         " cannot be written ("},
        {"full disk at start", [](brtest::FaultyVfs& v) { v.diskFull = true; }, " cannot be written ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            // The store is made and closed before the faults exist, so there is real progress in
            // the file to be read under them.
            PrefsStore store(file_);
            store.setInt("Score", 1000);
            store.setString("truck2_83", "true");
        }
        const std::string before = readBytes(file_);
        log_.clear();
        {
            // Has to come before the store, so that the store's file access goes through the
            // faulty layer, and as it is declared first it also outlives the store. The fault is
            // switched on before opening, since this test is about the start of a run.
            brtest::FaultyVfs vfs;
            c.fault(vfs);
            PrefsStore store(file_, logInto());
            ASSERT_THAT(log_, SizeIs(1));
            EXPECT_THAT(log_[0], StartsWith("progress store " + file_ + c.says));
            EXPECT_THAT(log_[0], EndsWith("changes are kept for this run only"));
            EXPECT_EQ(store.getInt("Score"), 1000);
            EXPECT_EQ(store.getString("truck2_83"), "true");
            EXPECT_FALSE(store.persistent());
            store.setInt("Score", 2000);
            EXPECT_EQ(store.getInt("Score"), 2000);
            EXPECT_THAT(log_, SizeIs(1)) << "writes kept in memory are not news";
        }
        EXPECT_TRUE(readBytes(file_) == before) << "the file was changed";
        EXPECT_FALSE(fs::exists(file_ + ".damaged-1"));
        // The faulty layer went away with its scope. This store reads the file normally and must
        // find the old 1000, not the 2000 that was kept for the run.
        PrefsStore reopened(file_);
        EXPECT_EQ(reopened.getInt("Score"), 1000);
    }
}

TEST_F(PrefsStoreFileTest, DiskFullingDuringTheRunLosesNothingCommitted) {
    brtest::FaultyVfs vfs;
    PrefsStore store(file_, logInto());
    store.setInt("Score", 1000);
    // The disk fills only after a successful save, so 1000 is in the file and the two writes that
    // follow are not.
    vfs.diskFull = true;
    store.setInt("Score", 2000);
    store.setString("Sound", "Off");
    EXPECT_EQ(store.getInt("Score"), 2000);  // the run goes on with its writes
    // Two failed writes, two lines. Score is still pending when Sound fails, but it is not
    // announced a second time.
    ASSERT_THAT(log_, SizeIs(2));
    EXPECT_THAT(log_[0], StartsWith("progress store " + file_ + " could not save \"Score\" ("));
    EXPECT_THAT(log_[0], HasSubstr("full"));
    vfs.diskFull = false;
    {
        // What a kill now would leave (read as a second copy does, which says so in a line of its own).
        PrefsStore meanwhile(file_, [](const std::string&) {});
        EXPECT_EQ(meanwhile.getInt("Score"), 1000);
        EXPECT_FALSE(meanwhile.hasKey("Sound"));
    }
    store.setInt("Level", 3);  // room again: the pending writes go with this one
    PrefsStore reopened(file_, [](const std::string&) {});
    EXPECT_EQ(reopened.getInt("Score"), 2000);
    EXPECT_EQ(reopened.getString("Sound"), "Off");
    EXPECT_EQ(reopened.getInt("Level"), 3);
    EXPECT_THAT(log_, SizeIs(2));
}

// A newer game may have changed the table: this one reads what it can and never changes the file.
TEST_F(PrefsStoreFileTest, StoreFromANewerVersionIsLeftAsItIs) {
    struct Case {
        const char* name;
        bool sameTable;
    };
    for (const Case c : {Case{"same table", true}, Case{"other table", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.sameTable) {
            {
                PrefsStore store(file_);
                store.setInt("Score", 1000);
            }
            // The SQL touches nothing but the version number, so the table is still the one this
            // game knows and its Score can be read.
            makeForeignDb(file_, "PRAGMA user_version = 7");
        } else {
            // This table has other columns, so the 1000 in it cannot be read the way this game
            // reads values, and getInt has to give 0 in place of a guess.
            makeForeignDb(file_,
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY, value ANY, kind INTEGER) STRICT;"
                          "INSERT INTO prefs VALUES('Score', 1000, 1); PRAGMA user_version = 7");
        }
        const std::string before = readBytes(file_);
        log_.clear();
        {
            PrefsStore store(file_, logInto());
            ASSERT_THAT(log_, SizeIs(1));
            EXPECT_THAT(log_[0], StartsWith("progress store " + file_ +
                                            " comes from a newer version of the game (schema 7)"));
            EXPECT_EQ(store.getInt("Score"), c.sameTable ? 1000 : 0);
            store.setInt("Score", 5);
            EXPECT_EQ(store.getInt("Score"), 5);
        }
        EXPECT_TRUE(readBytes(file_) == before) << "the file was changed";
        EXPECT_FALSE(fs::exists(file_ + ".damaged-1"));
        // Not even a log file may appear beside the store, which opening it for writing in
        // write-ahead-log mode would have left room for.
        EXPECT_FALSE(fs::exists(file_ + "-wal"));
    }
}

// Reads the version over a plain connection. The result stays -1 if the file cannot be opened or
// the query gives no row, which no real version in these tests equals.
int schemaVersionOf(const std::string& path) {
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA user_version",
            [](void* out, int, char** v, char**) {
                *static_cast<int*>(out) = std::atoi(v[0]);
                return 0;
            },
            &version, nullptr);
    sqlite3_close(db);
    return version;
}

TEST_F(PrefsStoreFileTest, ANewStoreCarriesItsSchemaVersion) {
    { PrefsStore store(file_); }
    // 2: the values and the recordings (1 had only the values; its files open as before).
    EXPECT_EQ(schemaVersionOf(file_), 2);
}

TEST_F(PrefsStoreFileTest, RecordingsLiveBesideTheValuesAndOutliveTheProcess) {
    const std::vector<uint8_t> blob = {0, 1, 2, 0xff, 0, 'x'};  // bytes, not text: zeros included
    int commits = 0;
    {
        PrefsStore store(file_, logInto());
        store.onCommit = [&] { ++commits; };
        store.setInt("Score", 700);
        EXPECT_TRUE(store.putRecording("3/truck5", 173.0, blob));
        EXPECT_TRUE(store.putRecording("1/truck2", 61.5, {9}));
        EXPECT_TRUE(store.putRecording("1/truck2", 59.25, {8, 7}));  // replaces
        // One call for the integer and three for the recordings; replacing an existing recording
        // counts like adding one.
        EXPECT_EQ(commits, 4);  // each write reaches the file at once, and a browser's cache with it
        store.beginBatch();
        // True comes back although the commit is still to come, so inside a batch it does not mean
        // that the bytes are in the file yet.
        EXPECT_TRUE(store.putRecording("5/truck1", 1, {1}));  // with the batch's values, in its transaction
        EXPECT_EQ(commits, 4);
        store.commitBatch();
        EXPECT_EQ(commits, 5);
        EXPECT_TRUE(store.removeRecording("5/truck1"));
        // Removing a name that is not there counts as success, so a caller need not look first.
        EXPECT_TRUE(store.removeRecording("no such run"));
    }
    PrefsStore reopened(file_, logInto());
    // "1/truck2" was put twice but is listed once, with the later time and bytes, and the removed
    // run is gone after reopening too.
    EXPECT_THAT(reopened.recordingNames(), ElementsAre("1/truck2", "3/truck5"));
    ASSERT_NE(reopened.recording("3/truck5"), nullptr);
    EXPECT_EQ(reopened.recording("3/truck5")->seconds, 173.0);
    EXPECT_EQ(reopened.recording("3/truck5")->data, blob);
    EXPECT_EQ(reopened.recording("1/truck2")->seconds, 59.25);
    EXPECT_EQ(reopened.recording("1/truck2")->data, (std::vector<uint8_t>{8, 7}));
    EXPECT_EQ(reopened.recording("5/truck1"), nullptr);
    // The values are as they were: the recordings are no keys.
    EXPECT_THAT(reopened.all(), ElementsAre(std::pair<std::string, PrefValue>("Score", 700)));
    EXPECT_THAT(log_, IsEmpty());

    PrefsStore memory(":memory:");
    EXPECT_TRUE(memory.putRecording("2/truck5", 80, blob));
    EXPECT_EQ(memory.recording("2/truck5")->data, blob);
}

TEST_F(PrefsStoreFileTest, AStoreFromBeforeTheRecordingsOpensAsBeforeAndGainsTheTable) {
    // Files marked 1 and files with 0, SQLite's value when none has been set, hold the same prefs
    // table and must both be taken as stores of the game's.
    for (const char* version : {"PRAGMA user_version = 1", "PRAGMA user_version = 0"}) {
        SCOPED_TRACE(version);
        fs::remove(file_);
        makeForeignDb(
            file_, (std::string("CREATE TABLE prefs( key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT,"
                                " CHECK ((ival IS NULL) <> (sval IS NULL))) WITHOUT ROWID;"
                                "INSERT INTO prefs VALUES('Score', 1000, NULL);"
                                "INSERT INTO prefs VALUES('Sound', NULL, 'Off');") +
                    version)
                       .c_str());
        log_.clear();
        {
            PrefsStore store(file_, logInto());
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.getInt("Score"), 1000);
            EXPECT_EQ(store.getString("Sound"), "Off");
            EXPECT_THAT(store.recordingNames(), IsEmpty());
            EXPECT_TRUE(store.putRecording("4/truck3", 95, {4}));
        }
        EXPECT_THAT(log_, IsEmpty());
        // Opening and saving has raised the version to 2, while the old rows were kept and not a
        // line was logged.
        EXPECT_EQ(schemaVersionOf(file_), 2);
        PrefsStore reopened(file_, logInto());
        EXPECT_EQ(reopened.getInt("Score"), 1000);
        ASSERT_NE(reopened.recording("4/truck3"), nullptr);
        EXPECT_EQ(reopened.recording("4/truck3")->data, std::vector<uint8_t>{4});
        EXPECT_THAT(log_, IsEmpty());
    }
}

}  // namespace
}  // namespace br

namespace br {
namespace {

// A second copy of the game on the same store plays on with the progress it read, says so in one line,
// and never writes: the copy that had the store first keeps its records.
TEST_F(PrefsStoreFileTest, ASecondCopyOnTheSameStoreReadsItAndNeverWritesIt) {
    PrefsStore first(file_, logInto());
    first.setInt("one2_2", 1);
    first.setInt("onesec2_2", 54);
    {
        // The second copy logs into a list of its own, so its line is not mixed up with those of
        // the first, whose log must stay empty to the end.
        std::vector<std::string> said;
        PrefsStore second(file_, [&](const std::string& l) { said.push_back(l); });
        ASSERT_THAT(said, SizeIs(1));
        EXPECT_THAT(said[0], HasSubstr("in use by another copy of the game"));
        EXPECT_THAT(said[0], HasSubstr("not saved"));
        EXPECT_FALSE(second.persistent());
        EXPECT_TRUE(second.heldByAnotherCopy());
        EXPECT_FALSE(first.heldByAnotherCopy());
        EXPECT_EQ(second.getInt("onesec2_2"), 54);
        // This write stays in the second copy's memory. Saved, it would replace the first copy's
        // record of 1 with 2.
        second.setInt("one2_2", 2);  // a slower time, from a stale memory
        second.setInt("onesec2_2", 15);
        EXPECT_EQ(second.getInt("one2_2"), 2);  // the run itself sees its writes
        EXPECT_THAT(said, SizeIs(1));
    }
    first.setInt("Score", 1000);
    EXPECT_THAT(log_, IsEmpty());
}

TEST_F(PrefsStoreFileTest, APipeOrDeviceIsNoStoreAndNeverBlocks) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and /dev/zero delivers zeros without
    // end. The kind of file has to be found out before it is read, or the test would hang here.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        log_.clear();
        PrefsStore store(path, logInto());
        EXPECT_FALSE(store.persistent());
        ASSERT_THAT(log_, SizeIs(1));
        EXPECT_THAT(log_[0], HasSubstr("is not a regular file"));
    }
}

}  // namespace
}  // namespace br

namespace br {
namespace {

// With the disk full, a best time and its best run fail together and are saved together once there is
// room: with the next write, or when the game closes.
TEST_F(PrefsStoreFileTest, FailedSavesOfValuesAndRunsAreRetriedTogetherAndAtClose) {
    // The loop covers both ways out of a failed save. In the second round no further write comes,
    // so closing the store is the last chance to save.
    for (const bool writeAgain : {true, false}) {
        SCOPED_TRACE(writeAgain ? "retried with the next write" : "retried at close");
        fs::remove(file_);
        {
            // Declared before the store and so destroyed after it: the save at close still goes
            // through this layer, which by then has room again.
            brtest::FaultyVfs vfs;
            PrefsStore store(file_, [](const std::string&) {});
            store.setInt("Score", 1);
            vfs.diskFull = true;
            store.beginBatch();
            store.setInt("one2_2", 1);
            store.putRecording("2/truck5", 114, {1, 2, 3});
            store.commitBatch();
            {
                // Reads the file as a second copy while the first is still running. The time and
                // its run must both be missing, since one without the other would be a record that
                // does not fit together.
                PrefsStore meanwhile(file_, [](const std::string&) {});  // neither reached the file
                EXPECT_FALSE(meanwhile.hasKey("one2_2"));
                EXPECT_EQ(meanwhile.recording("2/truck5"), nullptr);
            }
            vfs.diskFull = false;
            if (writeAgain) store.setInt("Score", 2);
        }
        PrefsStore reopened(file_, [](const std::string&) {});
        EXPECT_EQ(reopened.getInt("one2_2"), 1);
        ASSERT_NE(reopened.recording("2/truck5"), nullptr);
        EXPECT_EQ(reopened.recording("2/truck5")->seconds, 114);
    }
}

}  // namespace
}  // namespace br
