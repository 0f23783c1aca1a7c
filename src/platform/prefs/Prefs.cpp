#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/log/Warn.h"
#include "platform/prefs/Checkpointer.h"
#include "platform/prefs/JournalMode.h"
#include "platform/prefs/MoveAside.h"
#include "platform/prefs/PersistSaves.h"
#include "platform/prefs/SaveStorage.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Compared word for word with what a file holds: any other layout is not ours to interpret.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL "
    "CHECK(typeof(value) IN ('integer', 'text'))) STRICT, WITHOUT ROWID";
constexpr int kApplicationId = 0x53535046;
constexpr int kLayoutVersion = 1;

// Long enough to ride out another process's brief write; only ever spent when one exists.
constexpr int kBusyTimeoutMs = 500;
// How long a write at the log's bound waits for the background checkpoint before going ahead
// regardless (a stuck disk must not freeze the game).
constexpr auto kBoundWait = 500ms;
// Room for the transaction that crosses the bound.
constexpr int kBoundSlackFrames = 64;
// Each frame of the log is one page plus this header.
constexpr int kFrameHeaderBytes = 24;

const char* orEmpty(std::string_view text) {
    return text.data() ? text.data() : "";
}

// Fails (SQLITE_TOOBIG) rather than truncate text beyond SQLite's limit.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, orEmpty(text), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

// Resets a statement when a call is done with it, so it holds no lock and no caller's text
// between calls. A statement that failed to prepare is null.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        if (!statement_) return;
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

int queryInt(sqlite3* db, const char* sql, long long& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

int queryText(sqlite3* db, const char* sql, std::string& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            value = columnText(statement, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

enum class Verdict {
    kOk,
    kBad,       // not a store of ours, or damaged: move it aside
    kInUse,     // another program holds it: leave it alone
    kReadOnly,  // a store we may read but not write
    kUnusable,  // cannot be used for another reason (no space, no permission to create)
};

struct Opened {
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::kUnusable;
    std::string reason;
};

Verdict verdictFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Verdict::kBad;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::kInUse;
        case SQLITE_READONLY:
            return Verdict::kReadOnly;
        default:
            return Verdict::kUnusable;
    }
}

Opened failed(sqlite3* db, Verdict verdict, std::string reason) {
    sqlite3_close_v2(db);
    return {nullptr, verdict, std::move(reason)};
}

Opened failed(sqlite3* db, int rc) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return failed(db, verdictFor(rc), std::move(reason));
}

// Decides from reads alone whether `db` is a store of ours, so that a file of someone else's is
// moved aside byte for byte as it was found. Sets `empty` for a file with nothing in it yet.
Opened inspect(sqlite3* db, bool& empty) {
    long long applicationId = 0, version = 0, objects = 0;
    int rc = queryInt(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) {
        // Without the write-ahead log's index (a read-only folder) the file is not at fault.
        if ((rc & 0xff) == SQLITE_CANTOPEN)
            return failed(db, Verdict::kUnusable, sqlite3_errmsg(db));
        return failed(db, rc);
    }
    empty = objects == 0 && applicationId == 0 && version == 0;
    if (empty) return {db, Verdict::kOk, {}};
    if (applicationId != kApplicationId) return failed(db, Verdict::kBad, "it holds other data");
    if (version != kLayoutVersion) {
        return failed(db, Verdict::kBad,
                      "it has layout version " + std::to_string(version) + ", not " +
                          std::to_string(kLayoutVersion));
    }
    std::string sql;
    rc =
        queryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", sql);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return failed(db, rc);
    if (objects != 1 || sql != kSchema) return failed(db, Verdict::kBad, "its tables are not ours");
    std::string check;
    rc = queryText(db, "PRAGMA quick_check(1)", check);
    if (rc != SQLITE_OK) return failed(db, rc);
    if (check != "ok") return failed(db, Verdict::kBad, "it is damaged: " + check);
    return {db, Verdict::kOk, {}};
}

// Switches an inspected store to the settings writes rely on, creating its table if it is new.
Opened configure(sqlite3* db, bool empty) {
    if (empty) sqlite3_exec(db, "PRAGMA page_size = 4096", nullptr, nullptr, nullptr);
    std::string mode;
    int rc = queryText(db, kJournalPragma, mode);
    if (rc != SQLITE_OK) return failed(db, rc);
    if (mode != kJournalModeName) {
        return failed(db, Verdict::kUnusable, "it cannot keep a write-ahead log here");
    }
    // NORMAL in WAL mode syncs only during checkpoints: a commit is in the system's file cache,
    // safe from the process dying, when the write returns. No journal_size_limit: cutting a
    // grown log back to size takes milliseconds, on whichever write starts the log over.
    rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc);
    sqlite3_wal_autocheckpoint(db, 0);
    if (empty) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kSchema +
                                   "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version = " + std::to_string(kLayoutVersion) +
                                   "; COMMIT";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(db, rc);
    }
    return {db, Verdict::kOk, {}};
}

Opened openFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // A folder at the path is somebody's folder (a mistyped --prefs ~), never ours to move.
    if (fs::is_directory(status)) return {nullptr, Verdict::kUnusable, "it is a folder"};
    // A device or a pipe is someone else's business: renaming one could break the system.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return {nullptr, Verdict::kUnusable, "it is not a regular file"};
    }
    const bool existed = fs::exists(status);

    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A file that is there but cannot even be opened for reading is as good as damaged.
        if (existed && (rc & 0xff) == SQLITE_CANTOPEN) {
            return failed(db, Verdict::kBad, sqlite3_errmsg(db));
        }
        return failed(db, rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing after a look must not fold a stranger's log into its database.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool empty = false;
    Opened opened = inspect(db, empty);
    if (opened.verdict != Verdict::kOk) return opened;
    if (sqlite3_db_readonly(db, "main") == 1) return {db, Verdict::kReadOnly, {}};
    opened = configure(db, empty);
    if (opened.verdict != Verdict::kOk) return opened;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return opened;
}

// A fresh in-memory database with our table; a copy of `source` when given.
sqlite3* openMemory(sqlite3* source = nullptr) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    bool copied = false;
    if (source) {
        sqlite3_backup* backup = sqlite3_backup_init(db, "main", source, "main");
        copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (backup) sqlite3_backup_finish(backup);
    }
    if (!copied) sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    return db;
}

std::string inQuotes(const fs::path& file) {
    return "'" + file.string() + "'";
}

constexpr const char* kNotSaved = "; preferences will not be saved this session.";

// The one voice in which a failed save is told.
void reportSaveFailure(const std::string& message) {
    engine::warn("Prefs", message);
}

// Room in a row for what SQLite stores besides the key and the value.
constexpr std::size_t kRowOverhead = 64;

}  // namespace

fs::path Prefs::defaultFile(std::string_view folder) {
    return defaultSavesFile(folder);
}

std::unique_ptr<Prefs> Prefs::inMemory() {
    return adoptMemory(openMemory());
}

std::unique_ptr<Prefs> Prefs::adoptMemory(sqlite3* db) {
    std::unique_ptr<Prefs> prefs(new Prefs(db, {}));
    std::string ignored;
    prefs->prepareStatements(ignored);
    return prefs;
}

std::unique_ptr<Prefs> Prefs::open(const fs::path& file, std::string& message) {
    message.clear();
    auto say = [&](const std::string& sentence) {
        if (!message.empty()) message += ' ';
        message += sentence;
    };
    auto memory = [&](const std::string& sentence, sqlite3* source = nullptr) {
        say(sentence);
        sqlite3* db = openMemory(source);
        sqlite3_close_v2(source);
        return adoptMemory(db);
    };
    const std::string named = "Preferences file " + inQuotes(file);

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        return memory("Cannot make the folder for preferences file " + inQuotes(file) + " (" +
                      ec.message() + ")" + kNotSaved);
    }

    // SQLite discards a log whose database is missing or empty; such a log is kept aside instead.
    fs::path wal = file;
    wal += "-wal";
    const bool noDatabase =
        !fs::exists(file, ec) || (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0);
    if (noDatabase && fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 0) {
        const MovedAside moved = moveAside(file);
        if (!moved.ok) {
            return memory("Preferences log " + inQuotes(wal) +
                          " has no database and could not be moved aside (" + moved.error + ")" +
                          kNotSaved);
        }
        say("Preferences log " + inQuotes(wal) + " had no database; moved it to " +
            inQuotes(moved.to.string() + "-wal") + ".");
    }

    Opened opened = openFile(file);
    if (opened.verdict == Verdict::kBad) {
        const std::string what =
            named + " is not a usable preference store (" + opened.reason + ")";
        const MovedAside moved = moveAside(file);
        if (!moved.ok) {
            return memory(what + " and could not be moved aside (" + moved.error + ")" + kNotSaved);
        }
        opened = openFile(file);
        if (opened.verdict != Verdict::kOk) {
            return memory(what + "; moved it to " + inQuotes(moved.to) +
                          " but could not make a new one (" + opened.reason + ")" + kNotSaved);
        }
        say(what + "; moved it to " + inQuotes(moved.to) + " and started with empty preferences.");
    }
    switch (opened.verdict) {
        case Verdict::kOk:
            break;
        case Verdict::kInUse:
            return memory(named + " is in use by another program" + kNotSaved);
        case Verdict::kReadOnly:
            return memory(named + " is read-only; changes to preferences will not be saved this " +
                              "session.",
                          opened.db);
        case Verdict::kBad:
        case Verdict::kUnusable:
            return memory("Cannot use preferences file " + inQuotes(file) + " (" + opened.reason +
                          ")" + kNotSaved);
    }

    std::unique_ptr<Prefs> prefs(new Prefs(opened.db, file));
    std::string error;
    if (!prefs->prepareStatements(error)) {
        prefs.reset();
        return memory("Cannot use preferences file " + inQuotes(file) + " (" + error + ")" +
                      kNotSaved);
    }
    if (kWriteAheadLog) prefs->startCheckpointer();
    return prefs;
}

Prefs::Prefs(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

Prefs::~Prefs() {
    // Closing is the last chance for values a failed save left pending.
    if (batchDepth_ == 0) flush();
    checkpointer_.reset();
    for (sqlite3_stmt* statement : {get_, set_, delete_, all_, begin_, commit_, rollback_}) {
        sqlite3_finalize(statement);
    }
    if (persistent()) {
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
}

bool Prefs::prepareStatements(std::string& error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&set_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&all_, "SELECT key, value FROM prefs ORDER BY key"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            error = db_ ? sqlite3_errmsg(db_) : "out of memory";
            return false;
        }
    }
    return true;
}

void Prefs::startCheckpointer() {
    long long pageSize = 4096;
    queryInt(db_, "PRAGMA page_size", pageSize);
    const long long frameBytes = pageSize + kFrameHeaderBytes;
    checkpointFrames_ = static_cast<int>(static_cast<long long>(kCheckpointBytes) / frameBytes);
    maxFrames_ =
        static_cast<int>(static_cast<long long>(kMaxWalBytes) / frameBytes) - kBoundSlackFrames;
    waitAtFrames_ = maxFrames_;
    checkpointer_ = Checkpointer::start(file_);
    sqlite3_wal_hook(db_, &Prefs::walHook, this);
}

int Prefs::walHook(void* self, sqlite3*, const char*, int walFrames) {
    static_cast<Prefs*>(self)->onCommit(walFrames);
    return SQLITE_OK;
}

// Past the threshold every commit asks again, so during a burst checkpoints follow each other and
// each finds little of the log unsynced: the one a write at the bound waits for is then short.
void Prefs::onCommit(int walFrames) {
    walFrames_ = walFrames;
    if (walFrames < maxFrames_) waitAtFrames_ = maxFrames_;
    if (walFrames >= checkpointFrames_ && checkpointer_) checkpointer_->request();
}

// Writes so dense that the background checkpoint never finds the log idle would grow it without
// end: the log can only start over once every frame in it has been copied back. At the bound the
// write waits for one checkpoint that sees the log at rest.
void Prefs::boundLog() {
    if (walFrames_ < waitAtFrames_) return;
    if (checkpointer_) {
        checkpointer_->waitForFresh(kBoundWait);
    } else {
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    // Should the log not have shrunk by the next commit, wait again only after it grew further.
    waitAtFrames_ = walFrames_ + maxFrames_ / 8;
}

// The database's own message when it describes `rc`; a failure that never reached the database
// (an injected one) has only the code's.
std::string Prefs::errorText(int rc) const {
    if (db_ && sqlite3_extended_errcode(db_) == rc) return sqlite3_errmsg(db_);
    return sqlite3_errstr(rc);
}

void Prefs::fail(const std::string& what, int rc) const {
    lastError_ = "Could not " + what;
    if (persistent()) lastError_ += " in " + inQuotes(file_);
    lastError_ += ": " + errorText(rc);
}

int Prefs::find(std::string_view key) const {
    const int rc = bindText(get_, 1, key);
    return rc == SQLITE_OK ? sqlite3_step(get_) : rc;
}

const Prefs::Pending* Prefs::pending(std::string_view key) const {
    if (pending_.empty()) return nullptr;
    const auto it = pending_.find(key);
    return it == pending_.end() ? nullptr : &it->second;
}

std::int32_t Prefs::getInt(std::string_view key, std::int32_t defaultValue) const {
    if (const Pending* p = pending(key))
        return p->kind == Pending::Kind::kInt ? p->number : defaultValue;
    StatementUse use(get_);
    const int rc = find(key);
    if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(get_, 0);
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(value);
        }
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail("read preference '" + std::string(key) + "'", rc);
    }
    return defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
    if (const Pending* p = pending(key))
        return p->kind == Pending::Kind::kText ? p->text : std::string(defaultValue);
    StatementUse use(get_);
    const int rc = find(key);
    if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) return columnText(get_, 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail("read preference '" + std::string(key) + "'", rc);
    return std::string(defaultValue);
}

bool Prefs::hasKey(std::string_view key) const {
    if (const Pending* p = pending(key)) return p->kind != Pending::Kind::kDeleted;
    StatementUse use(get_);
    const int rc = find(key);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail("read preference '" + std::string(key) + "'", rc);
    return rc == SQLITE_ROW;
}

std::vector<Prefs::Entry> Prefs::entries() const {
    StatementUse use(all_);
    std::vector<Entry> result;
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        Entry entry{columnText(all_, 0), {}};
        if (sqlite3_column_type(all_, 1) == SQLITE_INTEGER) {
            entry.value = std::to_string(sqlite3_column_int64(all_, 1));
        } else {
            entry.value = columnText(all_, 1);
        }
        result.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) fail("list the preferences", rc);
    if (pending_.empty()) return result;
    std::map<std::string, std::string, std::less<>> merged;
    for (Entry& entry : result)
        merged.emplace(std::move(entry.key), std::move(entry.value));
    for (const auto& [key, value] : pending_) {
        if (value.kind == Pending::Kind::kDeleted) {
            merged.erase(key);
        } else {
            merged.insert_or_assign(
                key, value.kind == Pending::Kind::kInt ? std::to_string(value.number) : value.text);
        }
    }
    result.clear();
    for (auto& [key, value] : merged)
        result.push_back({key, std::move(value)});
    return result;
}

Prefs::Batch::Batch(Prefs* prefs) : prefs_(prefs) {
    if (prefs_) ++prefs_->batchDepth_;
}

bool Prefs::Batch::commit() {
    Prefs* prefs = std::exchange(prefs_, nullptr);
    if (!prefs) return true;
    return --prefs->batchDepth_ > 0 || prefs->flush();
}

bool Prefs::setInt(std::string_view key, std::int32_t value) {
    return put(key, {Pending::Kind::kInt, value, {}});
}

bool Prefs::setString(std::string_view key, std::string_view value) {
    return put(key, {Pending::Kind::kText, 0, std::string(value)});
}

bool Prefs::deleteKey(std::string_view key) {
    return put(key, {Pending::Kind::kDeleted, 0, {}});
}

bool Prefs::put(std::string_view key, Pending value) {
    // A row SQLite would refuse could never be saved; kept pending, it would sink every later
    // save with it.
    const auto limit =
        db_ ? static_cast<std::size_t>(sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1)) : 0;
    if (key.size() + value.text.size() + kRowOverhead > limit) {
        fail("save preference '" + std::string(key) + "'", SQLITE_TOOBIG);
        return false;
    }
    pending_.insert_or_assign(std::string(key), std::move(value));
    return batchDepth_ > 0 || flush();
}

int Prefs::step(sqlite3_stmt* statement) {
    if (statementHook_ && !statementHook_()) return SQLITE_FULL;
    const int rc = sqlite3_step(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Prefs::apply(const std::string& key, const Pending& value) {
    sqlite3_stmt* statement = value.kind == Pending::Kind::kDeleted ? delete_ : set_;
    StatementUse use(statement);
    int rc = bindText(statement, 1, key);
    if (rc == SQLITE_OK && value.kind == Pending::Kind::kInt) {
        rc = sqlite3_bind_int(statement, 2, value.number);
    } else if (rc == SQLITE_OK && value.kind == Pending::Kind::kText) {
        rc = bindText(statement, 2, value.text);
    }
    // A statement left short of a parameter must not run.
    return rc == SQLITE_OK ? step(statement) : rc;
}

// Writes everything pending as one transaction (a lone write as the statement alone, which is a
// transaction of its own). On a failure nothing of it stays in the file and all of it stays
// pending for the next try.
bool Prefs::flush() {
    if (pending_.empty()) return true;
    boundLog();
    int rc = SQLITE_OK;
    const std::string* failedKey = nullptr;
    if (pending_.size() == 1) {
        rc = apply(pending_.begin()->first, pending_.begin()->second);
        if (rc != SQLITE_OK) failedKey = &pending_.begin()->first;
    } else {
        rc = step(begin_);
        sqlite3_reset(begin_);
        for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
            rc = apply(it->first, it->second);
            if (rc != SQLITE_OK) failedKey = &it->first;
        }
        if (rc == SQLITE_OK) {
            rc = step(commit_);
            sqlite3_reset(commit_);
        }
    }
    if (rc == SQLITE_OK) {
        pending_.clear();
        failureTold_ = false;
        if (persistent()) persistSaves();
        return true;
    }
    // SQLite may or may not have rolled the transaction back by itself after a full disk.
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
    if (failedKey) {
        fail("save preference '" + *failedKey + "'", rc);
    } else {
        fail("save " + std::to_string(pending_.size()) + " preferences", rc);
    }
    if (!failureTold_) {
        failureTold_ = true;
        reportSaveFailure(lastError_ +
                          "; the game goes on, keeps what it could not save in memory and tries "
                          "again at the next save.");
    }
    return false;
}

bool Prefs::checkpoint() {
    if (batchDepth_ == 0 && !flush()) return false;
    if (!persistent()) return true;
    int rc = SQLITE_BUSY;
    // A background checkpoint holds the checkpoint lock while it runs; ours then fails at once.
    for (int attempt = 0; attempt < 3 && rc == SQLITE_BUSY; ++attempt) {
        if (checkpointer_) checkpointer_->waitIdle();
        rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        lastError_ =
            "Could not checkpoint preferences file " + inQuotes(file_) + ": " + sqlite3_errmsg(db_);
        return false;
    }
    walFrames_ = 0;
    waitAtFrames_ = maxFrames_;
    return true;
}

}  // namespace engine
