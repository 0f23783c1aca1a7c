/*
 * Translates boards to the names the statements bind and back, and chooses the database: a
 * PostgreSQL connection string wins over the SQLite file.
 */
#include "Store.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

namespace server {

std::string_view boardName(Board board) {
    return board == Board::Score ? "score" : "kills";
}

// The match is exact, so "Score" gives nothing, like any unknown name.
std::optional<Board> boardNamed(std::string_view name) {
    if (name == "score") return Board::Score;
    if (name == "kills") return Board::Kills;
    return std::nullopt;
}

std::unique_ptr<Store> openStore(const std::string& sqliteFile, const std::string& postgres,
                                 int connections) {
    if (!postgres.empty()) return openPostgresStore(postgres, connections);
    return openSqliteStore(sqliteFile, connections);
}

}  // namespace server
