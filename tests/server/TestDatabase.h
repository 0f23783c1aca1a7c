#pragma once

#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Store.h"

namespace servertest {

// A store of the test's own: a SQLite file in a new temporary folder, or a new database in the
// PostgreSQL cluster that SIDESTRIKE_TEST_POSTGRES names (scripts/test starts a throwaway one),
// dropped afterwards. `available()` is false for PostgreSQL where no cluster was given.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& kind) {
        std::string name = (std::filesystem::temp_directory_path() / "server-test-XXXXXX").string();
        if (mkdtemp(name.data())) folder_ = name;
        salt_ = folder_ / "salt";
        if (kind == "sqlite") {
            sqlite_ = (folder_ / "runs.sqlite").string();
            return;
        }
        const char* cluster = std::getenv("SIDESTRIKE_TEST_POSTGRES");
        if (!cluster || !*cluster) return;
        static std::atomic<int> made{0};
        database_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(made++);
        if (admin(cluster, "CREATE DATABASE " + database_))
            postgres_ = std::string(cluster) + " dbname=" + database_;
        cluster_ = cluster;
    }
    ~TestDatabase() {
        if (!postgres_.empty())
            admin(cluster_, "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool available() const { return !sqlite_.empty() || !postgres_.empty(); }
    std::unique_ptr<server::Store> open(int connections = 4) const {
        return server::openStore(sqlite_, postgres_, connections);
    }
    // The server's command line for this store.
    std::vector<std::string> serverArgs() const {
        std::vector<std::string> args{"--salt-file", salt_.string()};
        if (!postgres_.empty()) {
            args.insert(args.end(), {"--postgres", postgres_});
        } else {
            args.insert(args.end(), {"--db", sqlite_});
        }
        return args;
    }
    const std::filesystem::path& folder() const { return folder_; }

private:
    // The test's database name is made of digits and letters only: no value of the outside.
    static bool admin(const std::string& cluster, const std::string& statement) {
        PGconn* c = PQconnectdb(cluster.c_str());
        bool ok = PQstatus(c) == CONNECTION_OK;
        if (ok) {
            PGresult* r = PQexec(c, statement.c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        PQfinish(c);
        return ok;
    }

    std::filesystem::path folder_, salt_;
    std::string sqlite_, postgres_, cluster_, database_;
};

inline const std::vector<std::string> kStoreKinds{"sqlite", "postgres"};

}  // namespace servertest

#define SKIP_WITHOUT_STORE(db)                                                                \
    do {                                                                                      \
        if (!(db).available())                                                                \
            GTEST_SKIP() << "no PostgreSQL cluster (SIDESTRIKE_TEST_POSTGRES) for this test"; \
    } while (false)
