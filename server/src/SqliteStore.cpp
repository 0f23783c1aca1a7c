/*
 * Keeps runs and the players' best figures in a SQLite file behind the Store interface. The
 * constructor brings the schema up to date on a connection of its own; after that a call borrows a
 * Connection from the pool and runs the statements it holds ready. Writes go through a
 * Transaction, which takes the write lock first and rolls back unless committed. A statement left
 * standing on a row keeps its read or write open, so code that stops before the last row calls
 * done().
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <cstdint>

#include "Migrations.h"
#include "Pool.h"
#include "StoreSql.h"

namespace server {

namespace {

// A busy writer makes the others wait this long at most before their request fails.
constexpr int kBusyMilliseconds = 2000;

// Owns one prepared statement. The order is bind, step, read the columns, then done() unless
// step() has returned false; it must be destroyed before its database handle is closed.
class Statement {
public:
    Statement(sqlite3* db, const char* text) : db_(db) {
        if (sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds every value from the first parameter on; the statement starts over.
    template <typename... Values>
    Statement& bind(const Values&... values) {
        // SQLite refuses new values for a statement that is still running, so the reset comes
        // first.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
        int i = 0;
        (bindOne(++i, values), ...);
        return *this;
    }
    // True while there is a row to read.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Copied before the reset, because a later call on the handle may overwrite SQLite's
        // message.
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(s_);
        throw StoreError("sqlite: " + message);
    }
    std::int64_t whole(int column) const { return sqlite3_column_int64(s_, column); }
    std::string text(int column) const {
        const auto* t = sqlite3_column_text(s_, column);
        // A NULL column reads as an empty string. The text is copied out, since SQLite's pointer
        // dies with the next step or reset.
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    void done() { sqlite3_reset(s_); }

private:
    void bindOne(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
    // Without this overload an int would be ambiguous between the int64 and double ones.
    void bindOne(int i, int v) { sqlite3_bind_int64(s_, i, v); }
    void bindOne(int i, double v) { sqlite3_bind_double(s_, i, v); }
    void bindOne(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not outlive
        // the call.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void bindOne(int i, const std::string& v) { bindOne(i, std::string_view(v)); }

    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

void exec(sqlite3* db, const char* text) {
    char* error = nullptr;
    if (sqlite3_exec(db, text, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("sqlite: " + message);
    }
}

// One database handle with its ready statements. NOMUTEX leaves out SQLite's own locking, so one
// thread at a time may use it; the pool lends it out for the length of a call.
struct Connection {
    sqlite3* db = nullptr;
    std::unique_ptr<Statement> insertRun, raiseBest, top, own, above, tiedBefore, runCount;

    explicit Connection(const std::string& file) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            // A failed open can still leave a handle, and a constructor that throws runs no
            // destructor, so it is closed by hand.
            sqlite3_close(db);
            throw StoreError("sqlite: cannot open " + file + ": " + message);
        }
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        try {
            exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }
    // Apart from the constructor because preparing fails while the tables are missing: a new file
    // has to be migrated first.
    void prepare() {
        insertRun = std::make_unique<Statement>(db, sql::kInsertRun);
        raiseBest = std::make_unique<Statement>(db, sql::kRaiseBest);
        top = std::make_unique<Statement>(db, sql::kTop);
        own = std::make_unique<Statement>(db, sql::kOwn);
        above = std::make_unique<Statement>(db, sql::kAbove);
        tiedBefore = std::make_unique<Statement>(db, sql::kTiedBefore);
        runCount = std::make_unique<Statement>(db, sql::kRunCount);
    }
    ~Connection() {
        // Members are destroyed after this body, so the statements are dropped here; sqlite3_close
        // refuses a handle that still has some.
        insertRun.reset();
        raiseBest.reset();
        top.reset();
        own.reset();
        above.reset();
        tiedBefore.reset();
        runCount.reset();
        sqlite3_close(db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// Rolls back whatever is open unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { exec(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // The raw call, not exec(), since a destructor must not throw.
        if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        exec(db_, "COMMIT");
        // Cleared after COMMIT has succeeded: if that throws, the destructor still rolls back.
        db_ = nullptr;
    }

private:
    sqlite3* db_;
};

// Runs every migration newer than the recorded version in one transaction, so a failure leaves the
// file as it was. The list must ascend: with 2 recorded and 1, 2, 3 listed, 3 alone runs and is
// returned. A second process starting meanwhile waits at BEGIN, then reads the version the first
// one left.
int migrate(sqlite3* db) {
    Transaction t(db);
    exec(db, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
    Statement current(db, "SELECT coalesce(max(version), 0) FROM schema_migrations");
    current.bind();
    current.step();
    int version = static_cast<int>(current.whole(0));
    // Ends the read, which could otherwise lock tables that a migration wants to change.
    current.done();
    Statement record(db, "INSERT INTO schema_migrations (version) VALUES (?)");
    for (const Migration& m : sqliteMigrations()) {
        if (m.version <= version) continue;
        exec(db, std::string(m.sql).c_str());
        record.bind(m.version).step();
        version = m.version;
    }
    t.commit();
    return version;
}

class SqliteStore final : public Store {
public:
    SqliteStore(const std::string& file, int connections)
        : pool_(connections, [file] {
              auto c = std::make_unique<Connection>(file);
              c->prepare();
              return c;
          }) {
        // Migrates without prepare(), whose statements name tables that a new file does not have
        // yet.
        Connection first(file);
        version_ = migrate(first.db);
    }

    bool addRun(const StoredRun& run) override {
        return pool_.with([&](Connection& c) {
            Transaction t(c.db);
            c.insertRun->bind(run.player, run.key, run.score, run.kills, run.duration,
                              run.difficulty, run.weapon, run.day);
            // A repeated player and key inserts nothing and returns no row; leaving here rolls
            // back the empty transaction.
            if (!c.insertRun->step()) return false;
            const std::int64_t id = c.insertRun->whole(0);
            // The insert stopped on its RETURNING row, and COMMIT fails while a write is
            // unfinished.
            c.insertRun->done();
            // An equal value changes nothing, so the best row keeps the earlier run's id, which
            // decides the order of ties.
            c.raiseBest->bind(boardName(Board::Score), run.player, run.score, id, run.day).step();
            c.raiseBest->bind(boardName(Board::Kills), run.player, run.kills, id, run.day).step();
            t.commit();
            return true;
        });
    }

    std::vector<BoardRow> top(Board board, int count) override {
        return pool_.with([&](Connection& c) {
            std::vector<BoardRow> rows;
            c.top->bind(boardName(board), count);
            while (c.top->step())
                rows.push_back({static_cast<std::int64_t>(rows.size()) + 1, c.top->text(0),
                                c.top->whole(1), c.top->text(2)});
            return rows;
        });
    }

    std::optional<BoardRow> playerRow(Board board, std::string_view player) override {
        return pool_.with([&](Connection& c) -> std::optional<BoardRow> {
            c.own->bind(boardName(board), player);
            if (!c.own->step()) return std::nullopt;
            BoardRow row{0, std::string(player), c.own->whole(0), c.own->text(2)};
            const std::int64_t run = c.own->whole(1);
            c.own->done();
            c.above->bind(boardName(board), row.value).step();
            const std::int64_t above = c.above->whole(0);
            c.above->done();
            c.tiedBefore->bind(boardName(board), row.value, run).step();
            // For a value of 70 reached in run 12, with one row at 90 and two more at 70 from runs
            // 5 and 9, this gives 1 + 1 + 2 = 4, the same place top() would number it.
            row.rank = 1 + above + c.tiedBefore->whole(0);
            c.tiedBefore->done();
            return row;
        });
    }

    void ping() override {
        pool_.with([](Connection& c) { exec(c.db, "SELECT 1"); });
    }

    std::int64_t runCount() override {
        return pool_.with([](Connection& c) {
            c.runCount->bind().step();
            const std::int64_t n = c.runCount->whole(0);
            c.runCount->done();
            return n;
        });
    }

    int schemaVersion() override { return version_; }

private:
    Pool<Connection> pool_;
    int version_ = 0;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& file, int connections) {
    return std::make_unique<SqliteStore>(file, connections);
}

}  // namespace server
