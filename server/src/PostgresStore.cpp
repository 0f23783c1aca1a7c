/*
 * Keeps runs and leaderboards in PostgreSQL through libpq, with each store call borrowing one
 * pooled connection for its length. Opening a store first brings the schema up to date on a
 * connection of its own; pooled connections come later, as calls need them, and prepare their
 * statements against the finished tables. Failed queries surface as StoreError, thrown by one
 * shared check. An error leaving a call unwinds its transaction first, then makes the pool drop
 * the connection.
 */
#include "PostgresStore.h"

#include <libpq-fe.h>

#include <array>
#include <cstdlib>

#include "Migrations.h"
#include "Pool.h"
#include "StoreSql.h"

namespace server {

namespace {

// A statement that takes longer than this fails its request rather than holding a connection.
constexpr const char* kStatementTimeout = "SET statement_timeout = 2000";
// Taken by whichever process migrates, so that servers started together migrate once.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7421001)";

// Owns one PGresult and clears it once, hence no copying. The accessors return values of their
// own, so what they give outlives the result.
struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* result) : r(result) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int rows() const { return PQntuples(r); }
    std::string text(int row, int column) const { return PQgetvalue(r, row, column); }
    // The server sends values as text. An SQL NULL arrives as an empty string and so reads as 0.
    std::int64_t whole(int row, int column) const {
        return std::strtoll(PQgetvalue(r, row, column), nullptr, 10);
    }
};

class Connection {
public:
    explicit Connection(const std::string& conninfo) : c_(PQconnectdb(conninfo.c_str())) {
        // PQstatus reports a null connection as bad, so this branch also covers a failed
        // allocation.
        if (PQstatus(c_) != CONNECTION_OK) {
            // The message names the host and the database, never the password.
            const std::string message = c_ ? PQerrorMessage(c_) : "out of memory";
            // A constructor that throws gets no destructor call, so the handle is released here,
            // after its message has been copied out of it.
            PQfinish(c_);
            throw StoreError("postgres: cannot connect: " + message);
        }
        // The server's log is its own: PostgreSQL's notices ("already exists, skipping") stay out.
        PQsetNoticeProcessor(
            c_, [](void*, const char*) {}, nullptr);
        exec(kStatementTimeout);
    }
    ~Connection() { PQfinish(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const std::string& text) { check(PQexec(c_, text.c_str())); }
    // Prepared statements belong to one database session, so each pooled connection needs this
    // once before its first run. It is apart from the constructor because the migrating connection
    // opens before the tables need exist.
    void prepare() {
        const std::array<std::pair<const char*, const char*>, 7> statements{{
            {"insert_run", sql::kInsertRun},
            {"raise_best", sql::kRaiseBest},
            {"top", sql::kTop},
            {"own", sql::kOwn},
            {"above", sql::kAbove},
            {"tied_before", sql::kTiedBefore},
            {"run_count", sql::kRunCount},
        }};
        for (const auto& [name, text] : statements)
            check(PQprepare(c_, name, sql::numbered(text).c_str(), 0, nullptr));
    }
    // Runs a prepared statement with its values as text parameters.
    template <typename... Values>
    std::unique_ptr<Result> run(const char* name, const Values&... values) {
        // The strings must live until the call returns, since libpq gets only pointers into them.
        // The pointer array has one spare slot so that a statement without values still has a
        // valid array.
        const std::array<std::string, sizeof...(Values)> texts{toText(values)...};
        std::array<const char*, sizeof...(Values) + 1> pointers{};
        for (std::size_t i = 0; i < texts.size(); ++i)
            pointers[i] = texts[i].c_str();
        return check(PQexecPrepared(c_, name, static_cast<int>(texts.size()), pointers.data(),
                                    nullptr, nullptr, 0));
    }

private:
    // Takes ownership before looking at the status, so a failed result is cleared as the exception
    // leaves. A null result counts as a fatal error in libpq and throws too.
    std::unique_ptr<Result> check(PGresult* r) {
        auto result = std::make_unique<Result>(r);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw StoreError(std::string("postgres: ") + PQerrorMessage(c_));
        return result;
    }
    static std::string toText(std::string_view v) { return std::string(v); }
    static std::string toText(const std::string& v) { return v; }
    static std::string toText(std::int64_t v) { return std::to_string(v); }
    static std::string toText(int v) { return std::to_string(v); }
    // Seventeen significant digits bring a double back exactly: 0.1 is sent as
    // 0.10000000000000001, where std::to_string would keep six decimals.
    static std::string toText(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", v);
        return text;
    }

    PGconn* c_;
};

// Rolls back on destruction unless commit succeeded. The pointer doubles as the flag: it turns
// null only after COMMIT went through, so a COMMIT that throws is still followed by a ROLLBACK.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(&c) { c.exec("BEGIN"); }
    ~Transaction() {
        if (!c_) return;
        try {
            c_->exec("ROLLBACK");
        } catch (const StoreError&) {
            // The connection is dropped with the error that brought us here.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        c_->exec("COMMIT");
        c_ = nullptr;
    }

private:
    Connection* c_;
};

// Takes the lock before reading the version, so a process that waited sees the steps the other one
// ran. All steps share one transaction, whose end also frees the lock. With version 2 recorded and
// steps 1 to 3 listed, only 3 runs and 3 is returned; the list must ascend, as a lower step after
// a higher one would be skipped.
int migrate(Connection& c) {
    Transaction t(c);
    c.exec(kMigrationLock);
    c.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
    c.exec("PREPARE current_version AS SELECT coalesce(max(version), 0) FROM schema_migrations");
    int version = static_cast<int>(c.run("current_version")->whole(0, 0));
    c.exec("PREPARE record_version (integer) AS INSERT INTO schema_migrations VALUES ($1)");
    for (const Migration& m : postgresMigrations()) {
        if (m.version <= version) continue;
        c.exec(std::string(m.sql));
        c.run("record_version", m.version);
        version = m.version;
    }
    t.commit();
    return version;
}

class PostgresStore final : public Store {
public:
    PostgresStore(const std::string& conninfo, int connections)
        : pool_(connections, [conninfo] {
              auto c = std::make_unique<Connection>(conninfo);
              c->prepare();
              return c;
          }) {
        // Runs before the pool makes any connection, because preparing the statements needs the
        // migrated tables.
        Connection first(conninfo);
        version_ = migrate(first);
    }

    bool addRun(const StoredRun& run) override {
        return pool_.with([&](Connection& c) {
            Transaction t(c);
            const auto inserted = c.run("insert_run", run.player, run.key, run.score, run.kills,
                                        run.duration, run.difficulty, run.weapon, run.day);
            // Leaving without a commit makes the transaction roll back.
            if (inserted->rows() == 0) return false;
            const std::int64_t id = inserted->whole(0, 0);
            // Both boards refer to the new run's id, so the insert comes first; the shared
            // transaction stores all three changes or none.
            c.run("raise_best", boardName(Board::Score), run.player, run.score, id, run.day);
            c.run("raise_best", boardName(Board::Kills), run.player, run.kills, id, run.day);
            t.commit();
            return true;
        });
    }

    // Ranks are row positions, with row 0 as rank 1, so they rest on the order the query returns.
    std::vector<BoardRow> top(Board board, int count) override {
        return pool_.with([&](Connection& c) {
            const auto r = c.run("top", boardName(board), count);
            std::vector<BoardRow> rows;
            for (int i = 0; i < r->rows(); ++i)
                rows.push_back({i + 1, r->text(i, 0), r->whole(i, 1), r->text(i, 2)});
            return rows;
        });
    }

    std::optional<BoardRow> playerRow(Board board, std::string_view player) override {
        return pool_.with([&](Connection& c) -> std::optional<BoardRow> {
            const auto own = c.run("own", boardName(board), player);
            if (own->rows() == 0) return std::nullopt;
            BoardRow row{0, std::string(player), own->whole(0, 0), own->text(0, 2)};
            const std::int64_t run = own->whole(0, 1);
            const std::int64_t above = c.run("above", boardName(board), row.value)->whole(0, 0);
            const std::int64_t tied =
                c.run("tied_before", boardName(board), row.value, run)->whole(0, 0);
            // With 4 counted above and 2 tied before, the rank is 1 + 4 + 2 = 7.
            row.rank = 1 + above + tied;
            return row;
        });
    }

    void ping() override {
        pool_.with([](Connection& c) { c.exec("SELECT 1"); });
    }

    std::int64_t runCount() override {
        return pool_.with([](Connection& c) { return c.run("run_count")->whole(0, 0); });
    }

    int schemaVersion() override { return version_; }

private:
    Pool<Connection> pool_;
    int version_ = 0;
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& conninfo, int connections) {
    return std::make_unique<PostgresStore>(conninfo, connections);
}

}  // namespace server
