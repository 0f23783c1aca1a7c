#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The files SQLite keeps beside a database: its write-ahead log, the log's index, and a rollback
// journal. They belong with the database wherever it goes.
inline constexpr const char* kDatabaseCompanions[] = {"-wal", "-shm", "-journal"};

struct MovedAside {
    bool ok = false;           // everything that was there has been moved
    std::filesystem::path to;  // the database's new name (companions add their suffix to it)
    std::string error;         // why not, when not ok
};

// Renames a database file and whichever of its companions exist to
// "<file>.corrupt-<local date>-<time>", with "-2", "-3"... added while that name is taken, so that
// nothing kept aside earlier is ever replaced. The file itself may be missing (a companion left
// behind) or a folder. Nothing is deleted. On a failure part way, what moved stays moved.
MovedAside moveAside(const std::filesystem::path& file);

}  // namespace engine
