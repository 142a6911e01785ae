#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace br {

using PrefValue = std::variant<int32_t, std::string>;

// The game's progress: integers and texts by case-sensitive key, kept in one SQLite file.
//
// Every write is committed to the file before the call returns (WAL, synchronous=FULL), so a killed
// process or a power cut loses nothing that was written. Between beginBatch() and commitBatch() the
// writes are committed together, in one transaction, at commitBatch(): one sync instead of one per
// value (the engine batches each frame). A write that leaves a value as it is (same type and value)
// touches no file. All values are also held in memory, so reads never touch the disk and never fail,
// and a write whose save fails (disk full, read-only file) is still seen by every later read of this
// run; its save is retried on the next write.
//
// Used from the main thread only.
class PrefsStore {
public:
    using LogFn = std::function<void(const std::string&)>;

    // Opens or creates the store at `path` (parent folders are created). ":memory:" gives a
    // store that lives only in this process (for tests). A file that cannot be opened or read as a
    // store (damaged, not a database, wrong schema) is moved aside to "<path>.damaged-<N>" (first free N)
    // and a fresh store is started; `log` gets one line that names the file and what happened.
    // A file that is fine but cannot be written (read-only file, folder or mount, no room for the log) is
    // read and left alone: the run starts with its values and keeps its own writes in memory. So is a
    // store from a newer version of the game, whose file this version never changes. A file that cannot
    // be used at all right now (locked, unreadable) is left alone and the store starts empty in memory.
    // A file that another copy of the game has open (it holds the store's lock) is read and left alone
    // the same way, so that the copy that started later never overwrites the first one's progress.
    // Each case gives one line. Without `log`, lines go to stderr.
    // Never throws on a bad file; never crashes.
    explicit PrefsStore(const std::string& path, LogFn log = {});
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool hasKey(const std::string& key) const;            // true whatever the value's type
    int32_t getInt(const std::string& key) const;         // missing, or holding a text: 0
    std::string getString(const std::string& key) const;  // missing, or holding an integer: ""
    void setInt(const std::string& key, int32_t value);   // replaces any previous value and type
    void setString(const std::string& key, const std::string& value);
    std::vector<std::pair<std::string, PrefValue>> all() const;  // every key, sorted by key (bytewise)
    const std::string& path() const;  // the path asked for, even when the store fell back to memory

    // True when writes go to a file; false for ":memory:" and after a fall back to memory.
    bool persistent() const;
    // True when another copy of the game had the file open: this one read it and saves nothing.
    bool heldByAnotherCopy() const { return heldElsewhere_; }

    // Recordings: a second table beside the key-value one, of named blobs with a time in seconds (the
    // game keeps its best runs there). Held in memory as the values are and saved as they are: with the
    // open batch (in its transaction), else at once, calling onCommit; one that failed is retried with
    // the next write and at close, in the same transaction as the values still unsaved. False when it
    // could not be saved now.
    struct Recording {
        double seconds = 0;
        std::vector<uint8_t> data;
    };
    const Recording* recording(const std::string& name) const;
    std::vector<std::string> recordingNames() const;  // sorted (bytewise)
    bool putRecording(const std::string& name, double seconds, const std::vector<uint8_t>& data);
    bool removeRecording(const std::string& name);

    // Holds the saves of later writes until commitBatch(), which commits them in one transaction
    // (nothing when there were none). Reads and onWrite see each write at once, as without a batch.
    // A batch still open when the store closes is committed then.
    void beginBatch();
    void commitBatch();

    // Called after every write, once the new value is readable (used by the trace of the headless
    // runner). It fires also when saving to the file failed, so a trace depends on the game only.
    std::function<void(const std::string& key, const PrefValue& value)> onWrite;

    // Called after a write is committed to the file (not for a memory store, nor when the save failed):
    // where the file lives in a cache of the real storage (a browser's), that cache is flushed then.
    std::function<void()> onCommit;

private:
    // ReadOnly: the values are read and the file is closed; `reason` is then the line to log.
    enum class OpenResult { Ok, ReadOnly, Damaged, Unusable };

    enum class Access { Write, Read, Immutable };

    OpenResult openFile(std::string& reason, Access access);
    long long headerVersion() const;
    OpenResult loadAll(std::string& reason);
    static OpenResult schemaFailure(sqlite3* db, int rc, std::string& reason);
    void closeFile();
    // Takes this process's exclusive lock on the store file; false when another copy holds it.
    bool lockFile();
    bool moveAside(std::string& movedTo, std::string& error) const;
    void write(const std::string& key, PrefValue value);
    bool save(const std::string& key, const PrefValue& value, std::string& error);
    void retryUnsaved();
    bool saveBatch();
    void emit(const std::string& line) const;
    int loadRecordings(std::string& reason);
    bool saveRecording(const std::string& name);
    bool saveRecordingRow(const std::string& name, std::string& error);

    std::string path_;
    LogFn log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, PrefValue, std::less<>> values_;
    std::map<std::string, Recording, std::less<>> recordings_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose latest value is not in the file yet
    std::set<std::string, std::less<>> batched_;  // keys written since beginBatch(), saved at commitBatch()
    std::set<std::string, std::less<>> unsavedRecordings_;  // recordings whose change is not in the file yet
    std::set<std::string, std::less<>> batchedRecordings_;  // changed since beginBatch()
    bool batching_ = false;
    bool hasRecordings_ = false;  // the file has the recordings table
    bool heldElsewhere_ = false;
    int lockFd_ = -1;  // holds the lock on the file while this store writes it
};

}  // namespace br
