#include "platform/store/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace br {

namespace {

namespace fs = std::filesystem;

// One row per key. Exactly one of ival / sval is set, and which one it is tells the value's type, so
// a key can change type on overwrite. WITHOUT ROWID: the key is the only way rows are ever found.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " ival INTEGER,"
    " sval TEXT,"
    " CHECK ((ival IS NULL) <> (sval IS NULL))"
    ") WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, ival, sval FROM prefs";
// Named blobs beside the values (the game's recorded runs). Made in every store this game writes.
constexpr const char* kCreateRecordings =
    "CREATE TABLE IF NOT EXISTS recordings("
    " name TEXT PRIMARY KEY NOT NULL,"
    " seconds REAL NOT NULL,"
    " data BLOB NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kSelectRecordings = "SELECT name, seconds, data FROM recordings";
constexpr const char* kPutRecording =
    "INSERT INTO recordings(name, seconds, data) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(name) DO UPDATE SET seconds = excluded.seconds, data = excluded.data";
constexpr const char* kRemoveRecording = "DELETE FROM recordings WHERE name = ?1";
// Stamped on new stores. Stores made before the stamp read 0 and have the same table; 1 has only the
// values; 2 adds the recordings, so that a game of version 1, which takes any other table for damage,
// leaves such a file alone as one from a newer game instead of setting it aside. A higher number comes
// from a newer game, whose file this one must not change.
constexpr int kSchemaVersion = 2;
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval";

// A second game instance may hold the write lock for a moment; do not stall a frame for longer.
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kMemoryPath = ":memory:";

// Files SQLite keeps next to the database; they belong to it and must move with it, or a stale
// log would be replayed into the fresh store.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Errors that say the file's contents are bad, as opposed to the file being busy or out of reach.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string errorOf(sqlite3* db, int rc) {
    if (db != nullptr) {
        const char* msg = sqlite3_errmsg(db);
        if (msg != nullptr && *msg != '\0') return oneLine(msg);
    }
    return sqlite3_errstr(rc);
}

bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Runs a statement without parameters and returns the first column of its first row (if any).
int queryText(sqlite3* db, const char* sql, std::string& firstRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    firstRow.clear();
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (text != nullptr) firstRow.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
            first = false;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The text SQLite keeps for a table of ours, as this SQLite writes it: anything else in a file (another
// column type, an extra column, a trigger, an index) is not our store, whatever it is called.
std::string schemaOf(const char* create) {
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open(kMemoryPath, &db) == SQLITE_OK &&
        sqlite3_exec(db, create, nullptr, nullptr, nullptr) == SQLITE_OK)
        queryText(db, "SELECT sql FROM sqlite_master", text);
    sqlite3_close(db);
    return text;
}
const std::string& expectedSchema() {
    static const std::string sql = schemaOf(kCreateTable);
    return sql;
}
const std::string& expectedRecordingsSchema() {
    static const std::string sql = schemaOf(kCreateRecordings);
    return sql;
}

// "" when the file holds exactly our tables (or nothing), else what is wrong with it.
int checkSchema(sqlite3* db, bool& empty, bool& recordings, std::string& problem) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    int rows = 0;
    problem.clear();
    recordings = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        const auto column = [&](int i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return std::string(t != nullptr ? t : "");
        };
        const std::string type = column(0), name = column(1), sql = column(2);
        if (!problem.empty()) continue;
        if (type == "table" && name == "recordings") {
            if (sql != expectedRecordingsSchema()) problem = "its recordings table is not the game's";
            recordings = true;
        } else if (type != "table" || name != "prefs") {
            problem = "it holds " + type + " \"" + oneLine(name.substr(0, 60)) + "\" besides the prefs table";
        } else if (sql != expectedSchema()) {
            problem = "its prefs table is not the game's";
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    empty = rows == 0;
    if (rows == 1 && recordings) problem = "it holds recordings but no prefs table";
    return SQLITE_OK;
}

}  // namespace

// Preparing our statements fails with a plain error when the table does not have our columns and key.
PrefsStore::OpenResult PrefsStore::schemaFailure(sqlite3* db, int rc, std::string& reason) {
    if ((rc & 0xff) == SQLITE_ERROR) {
        reason = "wrong schema: " + errorOf(db, rc);
        return OpenResult::Damaged;
    }
    reason = errorOf(db, rc);
    return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
}

PrefsStore::PrefsStore(const std::string& path, LogFn log) : path_(path), log_(std::move(log)) {
    if (path_ == kMemoryPath) return;
    if (path_.empty()) {
        emit("progress store has no path; keeping progress in memory only for this run");
        return;
    }

    std::error_code ec;
    // A FIFO or a device would block the first open for ever, and is no store anyway.
    if (const fs::file_type type = fs::status(path_, ec).type();
        type == fs::file_type::fifo || type == fs::file_type::character || type == fs::file_type::block ||
        type == fs::file_type::socket) {
        emit("progress store " + path_ +
             " is not a regular file; keeping progress in memory only for this run");
        return;
    }
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows up when opening

    // A second copy of the game on the same store would overwrite the first one's records with what it
    // remembers: only the copy that holds the lock writes; another reads the progress and plays on.
    if (!lockFile()) {
        heldElsewhere_ = true;
        std::string readReason;
        if (fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) > 0 &&
            openFile(readReason, Access::Read) == OpenResult::ReadOnly) {
            emit("progress store " + path_ +
                 " is in use by another copy of the game; its progress was read, changes made here are not "
                 "saved");
            return;
        }
        closeFile();
        values_.clear();
        emit("progress store " + path_ +
             " is in use by another copy of the game; keeping progress in memory only for this run");
        return;
    }

    // A newer game's store is only ever read, so that not even SQLite's log files appear beside it.
    const bool newer = headerVersion() > kSchemaVersion;
    std::string reason;
    const OpenResult result = newer ? OpenResult::Unusable : openFile(reason, Access::Write);
    if (result == OpenResult::Ok) return;
    if (result == OpenResult::ReadOnly) {
        emit(reason);
        return;
    }
    closeFile();
    values_.clear();

    if (result == OpenResult::Unusable) {
        // It may still be readable (a read-only folder or mount, a full disk): then the run starts with
        // the player's progress, and only this run's changes are lost when it ends. Reading a store in
        // write-ahead mode needs files beside it; without a pending log the file alone holds everything.
        std::string readReason;
        const fs::path log = path_ + "-wal";
        const bool logPending = fs::exists(log, ec) && fs::file_size(log, ec) > 0;
        if (fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) > 0 &&
            openFile(readReason, logPending ? Access::Read : Access::Immutable) == OpenResult::ReadOnly) {
            if (newer || readReason.find("newer version") != std::string::npos)
                emit(readReason);
            else
                emit("progress store " + path_ + " cannot be written (" + reason +
                     "); its progress was read, changes are kept for this run only");
            return;
        }
        closeFile();
        values_.clear();
        if (newer) reason = readReason;
        emit("progress store " + path_ + " could not be opened (" + reason +
             "); keeping progress in memory only for this run");
        return;
    }

    const std::string damaged = "progress store " + path_ + " is damaged (" + reason + ")";
    std::string movedTo;
    std::string moveError;
    if (!moveAside(movedTo, moveError)) {
        emit(damaged + "; could not move it aside (" + moveError +
             "); keeping progress in memory only for this run");
        return;
    }
    std::string freshReason;
    if (openFile(freshReason, Access::Write) == OpenResult::Ok) {
        lockFile();  // the lock went with the file set aside; the fresh one is ours as it is made
        emit(damaged + "; moved aside to " + movedTo + ", starting a fresh store");
        return;
    }
    closeFile();
    values_.clear();
    emit(damaged + "; moved aside to " + movedTo + ", but a fresh store could not be created (" +
         freshReason + "); keeping progress in memory only for this run");
}

PrefsStore::~PrefsStore() {
    commitBatch();
    // What failed to save during the run gets one more chance (the disk may have room again).
    if (db_ != nullptr && (!unsaved_.empty() || !unsavedRecordings_.empty()) && saveBatch() && onCommit)
        onCommit();
    closeFile();
    if (lockFd_ >= 0) ::close(lockFd_);  // after SQLite's own handles: closing ours frees no lock of theirs
}

bool PrefsStore::lockFile() {
#ifdef __EMSCRIPTEN__
    return true;  // the page keeps one tab to a store
#else
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    // The store file itself carries the lock (flock, apart from SQLite's own record locks), so that no
    // file appears beside it. A file that cannot be opened for it is no store another copy writes either.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    lockFd_ = fd;
    return true;
#endif
}

long long PrefsStore::headerVersion() const {
    // The file header keeps user_version at byte 60, big-endian.
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) return 0;
    unsigned char h[64] = {};
    const size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (n < sizeof h || std::memcmp(h, "SQLite format 3", 16) != 0) return 0;
    return static_cast<long long>((uint32_t{h[60]} << 24) | (uint32_t{h[61]} << 16) | (uint32_t{h[62]} << 8) |
                                  h[63]);
}

PrefsStore::OpenResult PrefsStore::openFile(std::string& reason, Access access) {
    const bool readOnly = access != Access::Write;
    std::string name;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (access == Access::Immutable) {
        // Read as a file that nothing changes: no lock, no log files beside it.
        name = "file:";
        for (const unsigned char c : fs::absolute(path_).string()) {
            if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
                name += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                name += hex;
            }
        }
        name += "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    } else {
        // A leading "file:" would be taken as a URI by builds that enable them by default.
        name = path_.rfind("file:", 0) == 0 ? "./" + path_ : path_;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = errorOf(db_, rc);
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Closing would checkpoint the log into the file and delete it; a damaged file must be set aside
    // untouched, together with its log. Turned back on once the file is known to be good.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Check before changing anything, so that a damaged file is set aside as it was found. The full
    // check: the quick one misses rows out of key order, which let one key be written twice.
    std::string check;
    rc = queryText(db_, "PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) {
        reason = errorOf(db_, rc);
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    if (check != "ok") {
        reason = "integrity check failed: " + oneLine(check);
        return OpenResult::Damaged;
    }

    std::string version;
    bool empty = false;
    std::string problem;
    rc = queryText(db_, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = checkSchema(db_, empty, hasRecordings_, problem);
    if (rc != SQLITE_OK) {
        reason = errorOf(db_, rc);
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    const long long fileVersion = std::atoll(version.c_str());
    if (fileVersion > kSchemaVersion) {
        // A newer game's store: never changed by this one. Its values are read when its table is ours.
        std::string read;
        if (problem.empty() && !empty && loadAll(read) == OpenResult::Ok) {
            reason =
                "progress store " + path_ + " comes from a newer version of the game (schema " + version +
                "); its progress was read and the file is left as it is, changes are kept for this run only";
        } else {
            values_.clear();
            reason = "progress store " + path_ + " comes from a newer version of the game (schema " +
                     version + "); the file is left as it is, keeping progress in memory only for this run";
        }
        closeFile();
        return OpenResult::ReadOnly;
    }
    if (!problem.empty()) {
        reason = "wrong schema: " + problem;
        return OpenResult::Damaged;
    }
    if (!empty) {
        const OpenResult loaded = loadAll(reason);
        if (loaded != OpenResult::Ok) return loaded;
    }

    if (readOnly || sqlite3_db_readonly(db_, "main") == 1) {
        if (empty) {
            reason = "the file is read-only and holds no progress";
            return OpenResult::Unusable;
        }
        reason = "progress store " + path_ + " is read-only; changes are kept for this run only";
        closeFile();
        return OpenResult::ReadOnly;
    }

    // Read; now made ready for writes. Failing here (no room for the log, a folder that takes no new
    // files) leaves what was read: the run goes on with it in memory.
    std::string notice;
    std::string mode;
    rc = queryText(db_, "PRAGMA journal_mode=WAL", mode);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && empty) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !hasRecordings_) {
        // An older store gains the recordings table; its values are left exactly as they are.
        rc = sqlite3_exec(db_, kCreateRecordings, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) hasRecordings_ = true;
    }
    if (rc == SQLITE_OK && fileVersion < kSchemaVersion)
        rc = sqlite3_exec(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), nullptr,
                          nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        reason = errorOf(db_, rc);
        if (isDamage(rc)) return OpenResult::Damaged;
        if (empty) return OpenResult::Unusable;
        reason = "progress store " + path_ + " cannot be written (" + reason +
                 "); its progress was read, changes are kept for this run only";
        closeFile();
        return OpenResult::ReadOnly;
    }
    if (mode != "wal") {
        // Still durable (synchronous=FULL applies to the rollback journal too), only slower.
        notice = "progress store " + path_ + " cannot use write-ahead logging (journal mode " + mode +
                 "); writes stay safe but are slower";
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Told only once the store is known to be usable, so that one event gives one line.
    if (!notice.empty()) emit(notice);
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::loadAll(std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return schemaFailure(db_, rc, reason);
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        std::string key(keyText != nullptr ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
            // Only this store writes the file, so a value out of range was not written by the game.
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                values_.insert_or_assign(std::move(key), PrefValue(static_cast<int32_t>(v)));
            }
        } else if (sqlite3_column_type(stmt, 2) != SQLITE_NULL) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
            std::string value(text != nullptr ? text : "",
                              static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
            values_.insert_or_assign(std::move(key), PrefValue(std::move(value)));
        }
    }
    if (rc != SQLITE_DONE) reason = errorOf(db_, rc);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE && hasRecordings_) rc = loadRecordings(reason);
    if (rc == SQLITE_DONE) return OpenResult::Ok;
    return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
}

int PrefsStore::loadRecordings(std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectRecordings, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 2) != SQLITE_BLOB) {
            rc = SQLITE_OK;
            continue;  // not written by the game: skipped, as the game never reads it
        }
        const auto* nameText = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        std::string name(nameText != nullptr ? nameText : "",
                         static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        Recording r;
        r.seconds = sqlite3_column_double(stmt, 1);
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 2));
        if (data != nullptr) r.data.assign(data, data + sqlite3_column_bytes(stmt, 2));
        recordings_.insert_or_assign(std::move(name), std::move(r));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) reason = errorOf(db_, rc);
    sqlite3_finalize(stmt);
    return rc;
}

const PrefsStore::Recording* PrefsStore::recording(const std::string& name) const {
    const auto it = recordings_.find(name);
    return it == recordings_.end() ? nullptr : &it->second;
}

std::vector<std::string> PrefsStore::recordingNames() const {
    std::vector<std::string> names;
    for (auto& [name, r] : recordings_) names.push_back(name);
    return names;
}

// Writes a recording's row as it stands in memory (or deletes it when it is gone), inside whatever
// transaction is open.
bool PrefsStore::saveRecordingRow(const std::string& name, std::string& error) {
    const auto it = recordings_.find(name);
    const Recording* r = it == recordings_.end() ? nullptr : &it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, r ? kPutRecording : kRemoveRecording, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (r != nullptr) {
            sqlite3_bind_double(stmt, 2, r->seconds);
            sqlite3_bind_blob(stmt, 3, r->data.data(), static_cast<int>(r->data.size()), SQLITE_TRANSIENT);
        }
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) return true;
    error = errorOf(db_, rc);
    return false;
}

// A recording's change is saved as a value's is: with the open batch (in its transaction), else at once;
// one that fails is kept for the run and saved with the next write that gets through, or at close.
bool PrefsStore::saveRecording(const std::string& name) {
    if (db_ == nullptr) return true;
    if (!hasRecordings_) return false;
    if (batching_) {
        batchedRecordings_.insert(name);
        return true;
    }
    std::string error;
    if (saveRecordingRow(name, error)) {
        unsavedRecordings_.erase(name);
        retryUnsaved();
        if (onCommit) onCommit();
        return true;
    }
    unsavedRecordings_.insert(name);
    emit("progress store " + path_ + " could not save the recording \"" + name + "\" (" + error +
         "); it is kept for this run and saving it is retried on the next write");
    return false;
}

bool PrefsStore::putRecording(const std::string& name, double seconds, const std::vector<uint8_t>& data) {
    Recording& r = recordings_[name];
    r.seconds = seconds;
    r.data = data;
    return saveRecording(name);
}

bool PrefsStore::removeRecording(const std::string& name) {
    if (recordings_.erase(name) == 0) return true;
    return saveRecording(name);
}

void PrefsStore::closeFile() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);  // the last connection checkpoints the log back into the file
    db_ = nullptr;
}

bool PrefsStore::moveAside(std::string& movedTo, std::string& error) const {
    std::string target;
    for (int n = 1;; ++n) {
        if (n > 9999) {
            error = "no free name to move it to";
            return false;
        }
        target = path_ + ".damaged-" + std::to_string(n);
        bool taken = pathExists(target);
        for (const char* suffix : kCompanionSuffixes) taken = taken || pathExists(target + suffix);
        if (!taken) break;
    }

    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const std::string from = path_ + suffix;
        if (!pathExists(from)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) fs::remove(from, ec);
        if (pathExists(from)) {
            error = "could not move " + from + " aside";
            return false;
        }
    }
    movedTo = target;
    return true;
}

bool PrefsStore::hasKey(const std::string& key) const {
    return values_.find(key) != values_.end();
}

int32_t PrefsStore::getInt(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v != nullptr ? *v : 0;
}

std::string PrefsStore::getString(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : std::string();
}

void PrefsStore::setInt(const std::string& key, int32_t value) {
    write(key, PrefValue(value));
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    write(key, PrefValue(value));
}

std::vector<std::pair<std::string, PrefValue>> PrefsStore::all() const {
    return {values_.begin(), values_.end()};
}

const std::string& PrefsStore::path() const {
    return path_;
}

bool PrefsStore::persistent() const {
    return db_ != nullptr;
}

void PrefsStore::write(const std::string& key, PrefValue value) {
    const auto found = values_.find(key);
    if (found != values_.end() && found->second == value && !unsaved_.count(key)) {
        // Already in the file as it is: a sync here would only stall the frame.
        if (db_ != nullptr && !batching_ && (!unsaved_.empty() || !unsavedRecordings_.empty()))
            retryUnsaved();
        if (onWrite) onWrite(key, found->second);
        return;
    }
    const PrefValue& stored = values_.insert_or_assign(key, std::move(value)).first->second;
    if (db_ != nullptr && batching_) {
        batched_.insert(key);
    } else if (db_ != nullptr) {
        std::string error;
        if (save(key, stored, error)) {
            unsaved_.erase(key);
            retryUnsaved();
            if (onCommit) onCommit();
        } else {
            unsaved_.insert(key);
            emit("progress store " + path_ + " could not save \"" + key + "\" (" + error +
                 "); the value is kept for this run and saving it is retried on the next write");
        }
    }
    if (onWrite) onWrite(key, stored);
}

void PrefsStore::beginBatch() {
    batching_ = true;
}

void PrefsStore::commitBatch() {
    batching_ = false;
    if (batched_.empty() && batchedRecordings_.empty()) return;
    if (db_ == nullptr) {
        batched_.clear();
        batchedRecordings_.clear();
        return;
    }
    if (saveBatch() && onCommit) onCommit();
}

// The batch's values and recordings and any left unsaved before, in one transaction: all of them or
// none. True when they reached the file.
bool PrefsStore::saveBatch() {
    std::set<std::string, std::less<>> keys = std::move(batched_);
    batched_.clear();
    std::set<std::string, std::less<>> runs = std::move(batchedRecordings_);
    batchedRecordings_.clear();
    runs.insert(unsavedRecordings_.begin(), unsavedRecordings_.end());
    std::string error;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) error = errorOf(db_, rc);
    for (auto it = keys.begin(); ok && it != keys.end(); ++it) ok = save(*it, values_.at(*it), error);
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
        if (!keys.count(*it)) ok = save(*it, values_.at(*it), error);
    for (auto it = runs.begin(); ok && it != runs.end(); ++it) ok = saveRecordingRow(*it, error);
    if (ok) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        ok = rc == SQLITE_OK;
        if (!ok) error = errorOf(db_, rc);
    }
    if (ok) {
        unsaved_.clear();
        unsavedRecordings_.clear();
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (const std::string& key : keys) {
        unsaved_.insert(key);
        emit("progress store " + path_ + " could not save \"" + key + "\" (" + error +
             "); the value is kept for this run and saving it is retried on the next write");
    }
    for (const std::string& name : runs)
        if (unsavedRecordings_.insert(name).second)
            emit("progress store " + path_ + " could not save the recording \"" + name + "\" (" + error +
                 "); it is kept for this run and saving it is retried on the next write");
    return false;
}

bool PrefsStore::save(const std::string& key, const PrefValue& value, std::string& error) {
    sqlite3_reset(upsert_);
    int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            rc = sqlite3_bind_int64(upsert_, 2, *i);
            if (rc == SQLITE_OK) rc = sqlite3_bind_null(upsert_, 3);
        } else {
            const std::string& s = std::get<std::string>(value);
            rc = sqlite3_bind_null(upsert_, 2);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) error = errorOf(db_, rc);
    // Drop the bound pointers (they point into the caller's strings) and end the statement.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return ok;
}

void PrefsStore::retryUnsaved() {
    // All that is left, in one transaction: a best time and its best run together. The caller reports
    // the commit.
    if (!unsaved_.empty() || !unsavedRecordings_.empty()) saveBatch();
}

void PrefsStore::emit(const std::string& line) const {
    if (log_) {
        log_(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace br
