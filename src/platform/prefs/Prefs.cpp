#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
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
#include "platform/prefs/SaveLock.h"
#include "platform/prefs/SaveStorage.h"
#include "platform/prefs/StoreFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

std::string inQuotes(const fs::path& file) {
    return "'" + file.string() + "'";
}

std::string preferencesFile(const fs::path& file) {
    return "Preferences file " + inQuotes(file);
}

// The player's screen is told in one short sentence.
std::string noticeFor(std::string why) {
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return "Progress cannot be saved: " + why + ".";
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
    return adoptMemory(openEmptyMemory());
}

std::unique_ptr<Prefs> Prefs::adoptMemory(sqlite3* db, std::unique_ptr<SaveLock> lock) {
    std::unique_ptr<Prefs> prefs(new Prefs(db, {}, std::move(lock)));
    prefs->saving_ = Saving::kNever;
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
    std::unique_ptr<SaveLock> lock;
    auto memory = [&](const std::string& sentence, const std::string& why) {
        say(sentence);
        auto prefs = adoptMemory(openEmptyMemory(), std::move(lock));
        prefs->notice_ = noticeFor(why);
        return prefs;
    };
    // The store reads a copy of the file and writes nothing to it, for now or for good.
    auto copied = [&](sqlite3* copy, Saving saving, const std::string& why) {
        std::unique_ptr<Prefs> prefs(new Prefs(copy, file, std::move(lock)));
        prefs->saving_ = saving;
        prefs->unsavedWhy_ = why;
        prefs->notice_ = noticeFor(why);
        // Told in `message`; a failed save point says it again only after one has succeeded.
        prefs->failureTold_ = true;
        std::string ignored;
        prefs->prepareStatements(ignored);
        return prefs;
    };
    // Reads what the file holds and waits for it to become writable.
    auto untilWritable = [&](const std::string& sentence, const Opened& failure) {
        const std::string why = whyUnsaved(failure);
        std::string error;
        sqlite3* copy = readStoreCopy(file, false, error);
        // A file whose progress could not be read is never written: what the game would save
        // over it is a new game's.
        if (!copy) return memory(sentence + " nor read (" + error + ")" + kNotSaved, why);
        say(sentence +
            "; the game plays with the progress it holds and saves the changes once "
            "the file can be written.");
        return copied(copy, Saving::kWhenWritable, why);
    };
    const std::string named = preferencesFile(file);

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        return memory("Cannot make the folder for preferences file " + inQuotes(file) + " (" +
                          ec.message() + ")" + kNotSaved,
                      "its folder cannot be made");
    }
    // Nothing goes beside a path that holds no file of ours, not even the lock.
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status) || (fs::exists(status) && !fs::is_regular_file(status))) {
        return memory(
            "Cannot use preferences file " + inQuotes(file) + " (" +
                (fs::is_directory(status) ? "it is a folder" : "it is not a regular file") + ")" +
                kNotSaved,
            "the save's path is not a file");
    }

    lock = SaveLock::take(file);
    if (lock->state() == SaveLock::State::kHeldElsewhere) {
        const std::string why = "another copy of the game is using it";
        std::string error;
        sqlite3* copy = readStoreCopy(file, true, error);
        if (!copy) {
            say(named + " is in use by another copy of the game and could not be read (" + error +
                ").");
            copy = openEmptyMemory();
        } else {
            say(named + " is in use by another copy of the game.");
        }
        return copied(copy, Saving::kOtherCopy, why);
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
                              " has no database and could not be moved aside (" + moved.error +
                              ")" + kNotSaved,
                          "its log could not be moved aside");
        }
        say("Preferences log " + inQuotes(wal) + " had no database; moved it to " +
            inQuotes(moved.to.string() + "-wal") + ".");
    }

    Opened opened = openStoreFile(file);
    if (opened.verdict == Verdict::kBad) {
        const std::string what =
            named + " is not a usable preference store (" + opened.reason + ")";
        const MovedAside moved = moveAside(file);
        if (!moved.ok) {
            return memory(what + " and could not be moved aside (" + moved.error + ")" + kNotSaved,
                          "the save file is damaged and could not be moved aside");
        }
        opened = openStoreFile(file);
        if (opened.verdict != Verdict::kOk) {
            return untilWritable(what + "; moved it to " + inQuotes(moved.to) +
                                     ", but a new one could not be written (" + opened.reason + ")",
                                 opened);
        }
        say(what + "; moved it to " + inQuotes(moved.to) + " and started with empty preferences.");
    }
    switch (opened.verdict) {
        case Verdict::kOk:
            break;
        case Verdict::kInUse:
            return memory(named + " is in use by another program" + kNotSaved, whyUnsaved(opened));
        case Verdict::kReadOnly:
        case Verdict::kUnusable:
            return untilWritable(
                "Cannot write preferences file " + inQuotes(file) + " (" + whyUnsaved(opened) + ")",
                opened);
        case Verdict::kBad:
        case Verdict::kNotAFile:
            return memory("Cannot use preferences file " + inQuotes(file) + " (" + opened.reason +
                              ")" + kNotSaved,
                          whyUnsaved(opened));
    }

    std::unique_ptr<Prefs> prefs(new Prefs(opened.db, file, std::move(lock)));
    std::string error;
    if (!prefs->prepareStatements(error)) {
        prefs.reset();
        return memory(
            "Cannot use preferences file " + inQuotes(file) + " (" + error + ")" + kNotSaved,
            error);
    }
    if (kWriteAheadLog) prefs->startCheckpointer();
    return prefs;
}

Prefs::Prefs(sqlite3* db, fs::path file, std::unique_ptr<SaveLock> lock)
    : lock_(std::move(lock)), db_(db), file_(std::move(file)) {}

Prefs::~Prefs() {
    // Closing is the last chance for values a failed save left pending.
    if (batchDepth_ == 0) flush();
    checkpointer_.reset();
    finalizeStatements();
    if (attached()) {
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

void Prefs::finalizeStatements() {
    for (sqlite3_stmt** statement :
         {&get_, &set_, &delete_, &all_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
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

Prefs::Batch::Batch(Prefs* prefs, Durability durability) : prefs_(prefs) {
    if (!prefs_) return;
    ++prefs_->batchDepth_;
    if (durability == Durability::kPowerCut) prefs_->syncWanted_ = true;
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
    const bool waiting = persistent() && saving_ != Saving::kToFile;
    if (waiting && !reattach()) {
        lastError_ = "Could not save preferences in " + inQuotes(file_) + ": " + unsavedWhy_;
        return false;
    }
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
        if (attached()) {
            ++commits_;
            if (syncWanted_) syncCommits();
            persistSaves();
        }
        if (waiting) {
            engine::warn("Prefs", preferencesFile(file_) +
                                      " can be written again; everything since the game started "
                                      "is saved.");
        }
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

// The file is opened afresh, as at launch; everything the game holds goes in with the pending
// writes, not only what changed since: the file may have been made anew meanwhile.
bool Prefs::reattach() {
    if (saving_ != Saving::kWhenWritable || !mayWriteAt(file_)) return false;
    const Opened opened = openStoreFile(file_);
    if (opened.verdict != Verdict::kOk) {
        unsavedWhy_ = whyUnsaved(opened);
        return false;
    }
    pendAll();
    finalizeStatements();
    sqlite3_close_v2(db_);
    db_ = opened.db;
    saving_ = Saving::kToFile;
    unsavedWhy_.clear();
    notice_.clear();
    // A statement that failed to prepare fails each save, which keeps everything pending.
    std::string ignored;
    prepareStatements(ignored);
    if (kWriteAheadLog) startCheckpointer();
    return true;
}

// Every row of the in-memory copy becomes a pending write, beneath those already pending. An
// integer out of range is left out: getInt never gave it, and the file already holds it.
void Prefs::pendAll() {
    StatementUse use(all_);
    while (sqlite3_step(all_) == SQLITE_ROW) {
        std::string key = columnText(all_, 0);
        if (pending_.find(key) != pending_.end()) continue;
        Pending value;
        if (sqlite3_column_type(all_, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(all_, 1);
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max())
                continue;
            value = {Pending::Kind::kInt, static_cast<std::int32_t>(number), {}};
        } else {
            value = {Pending::Kind::kText, 0, columnText(all_, 1)};
        }
        pending_.emplace(std::move(key), std::move(value));
    }
}

std::string Prefs::takeNotice() {
    return std::exchange(notice_, {});
}

bool Prefs::checkpoint() {
    if (batchDepth_ == 0 && !flush()) return false;
    if (!attached()) return true;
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
    checkpointed_ = commits_;
    return true;
}

// Without the log a commit syncs the database before it returns; without the thread the frame
// takes the sync itself, which only a failure to start one leads to.
void Prefs::syncCommits() {
    syncWanted_ = false;
    if (!kWriteAheadLog) {
        checkpointed_ = commits_;
    } else if (checkpointer_) {
        checkpointer_->requestSync(commits_);
    } else {
        int logFrames = -1;
        int copiedFrames = -1;
        if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                      &copiedFrames) == SQLITE_OK &&
            logFrames == copiedFrames) {
            checkpointed_ = commits_;
        } else {
            syncWanted_ = true;
        }
    }
}

std::uint64_t Prefs::commitsOnDisk() const {
    return std::max(checkpointed_, checkpointer_ ? checkpointer_->synced() : 0);
}

bool Prefs::waitOnDisk(std::uint64_t commit, std::chrono::milliseconds timeout) const {
    if (commitsOnDisk() >= commit) return true;
    return checkpointer_ && checkpointer_->waitSynced(commit, timeout);
}

}  // namespace engine
