/*
 * Keeps score reports in one SQLite table, reached through three statements that are prepared once
 * and reused. open() readies the connection, checks the schema version, creates the table if
 * needed and prepares the statements; a store is handed out only if all of that worked. add()
 * inserts a report and trims its board in one transaction, while top() reads rows back in the same
 * order the trim uses.
 */
#include "platform/services/ScoreStore.h"
#include "platform/prefs/JournalMode.h"
#include "platform/prefs/PersistSaves.h"

#include <sqlite3.h>

namespace engine {

namespace {

// The schema's version in the file's user_version; a file of a later one is not ours to change.
constexpr int kSchemaVersion = 1;

// The index has the order that the trim and top queries ask for, so SQLite can walk a board
// without sorting it. Ascending id breaks ties, which puts the earlier of two equal scores first.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY,"
    " board TEXT NOT NULL,"
    " player TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " reported TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores (board, score DESC, id);";

// Binds and steps `s` once, then resets it for the next use.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    // The statements outlive each use. Without the reset, a query stopped midway would keep its
    // read open, and a statement that has been stepped refuses new bindings.
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    void bind(int i, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call; the
        // explicit length means it needs no terminator.
        sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, std::int64_t value) { sqlite3_bind_int64(s_, i, value); }
    int step() { return sqlite3_step(s_); }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

std::string columnText(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : "";
}

}  // namespace

std::unique_ptr<ScoreStore> ScoreStore::open(const std::filesystem::path& file,
                                             std::string& error) {
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = "the leaderboards in " + name + " cannot be opened: " + sqlite3_errstr(rc);
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // The store owns the connection from here, so each later failure return closes it through the
    // destructor.
    std::unique_ptr<ScoreStore> store(new ScoreStore(db));
    sqlite3_busy_timeout(db, 2000);
    std::string why;
    // Kept like the preferences: a report survives the process being killed, not a power cut.
    const std::string settings = std::string(kJournalPragma) + "; PRAGMA synchronous=NORMAL;";
    bool ready = store->exec(settings.c_str(), why);
    int version = -1;
    if (ready) {
        sqlite3_stmt* s = nullptr;
        ready = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW;
        if (ready) version = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        if (!ready) why = sqlite3_errmsg(db);
    }
    // A new database reports version 0 and gets the schema below, a file at 1 skips that step, and
    // a file at 2 is refused.
    if (ready && version > kSchemaVersion) {
        why = "it was written by a later version of the game";
        ready = false;
    }
    if (ready && version < kSchemaVersion) {
        // The tables and the version number commit together, so an interrupted setup leaves the
        // file at version 0 and the next open repeats it.
        ready = store->exec("BEGIN IMMEDIATE", why);
        ready =
            ready && store->exec(kSchema, why) &&
            store->exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), why) &&
            store->exec("COMMIT", why);
        if (!ready) {
            std::string ignored;
            // The rollback's own error is dropped so that `why` keeps the first cause.
            store->exec("ROLLBACK", ignored);
        }
    }
    ready = ready && store->prepare(why);
    if (!ready) {
        error = "the leaderboards in " + name + " cannot be used: " + why;
        return nullptr;
    }
    return store;
}

ScoreStore::~ScoreStore() {
    // Statements go before the connection, because sqlite3_close refuses to close while any
    // remain. Finalizing null is harmless, which covers a prepare() that stopped early.
    sqlite3_finalize(insert_);
    sqlite3_finalize(trim_);
    sqlite3_finalize(top_);
    sqlite3_close(db_);
}

// In the trim, LIMIT -1 means no limit and the offset skips the rows to keep. With 100 kept, a
// 101st row makes the lowest one go, and that may be the report just added.
bool ScoreStore::prepare(std::string& error) {
    const auto make = [&](const char* sql, sqlite3_stmt*& s) {
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK) return true;
        error = sqlite3_errmsg(db_);
        return false;
    };
    // The trim deletes only what lies past the kept places, found through the board's index.
    return make("INSERT INTO scores (board, player, score, reported) VALUES (?1, ?2, ?3, ?4)",
                insert_) &&
           make(
               "DELETE FROM scores WHERE id IN (SELECT id FROM scores WHERE board = ?1 "
               "ORDER BY score DESC, id LIMIT -1 OFFSET ?2)",
               trim_) &&
           make(
               "SELECT player, score, reported FROM scores WHERE board = ?1 "
               "ORDER BY score DESC, id LIMIT ?2",
               top_);
}

bool ScoreStore::exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool ScoreStore::add(std::string_view board, const ScoreRecord& record, std::string& error) {
    // The report and the trimming it causes are one change.
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    bool ok = false;
    {
        Use insert(insert_);
        insert.bind(1, board);
        insert.bind(2, record.player);
        insert.bind(3, record.score);
        insert.bind(4, record.date);
        Use trim(trim_);
        trim.bind(1, board);
        trim.bind(2, std::int64_t{kKeptPerBoard});
        ok = insert.step() == SQLITE_DONE && trim.step() == SQLITE_DONE;
        // Read before the block ends, since resetting the statements comes next. Leaving the block
        // also finishes both of them before the COMMIT.
        if (!ok) error = sqlite3_errmsg(db_);
    }
    if (ok && exec("COMMIT", error)) {
        persistSaves();
        return true;
    }
    std::string ignored;
    // Also reached when COMMIT fails, which can leave the transaction open and would make the next
    // BEGIN fail.
    exec("ROLLBACK", ignored);
    return false;
}

std::vector<ScoreRecord> ScoreStore::top(std::string_view board, int count) const {
    std::vector<ScoreRecord> records;
    // SQLite takes a negative LIMIT as no limit, so -1 would otherwise return the whole board.
    if (count <= 0) return records;
    Use s(top_);
    s.bind(1, board);
    s.bind(2, std::int64_t{count});
    while (s.step() == SQLITE_ROW) {
        records.push_back(
            {columnText(s.get(), 0), sqlite3_column_int64(s.get(), 1), columnText(s.get(), 2)});
    }
    return records;
}

}  // namespace engine
