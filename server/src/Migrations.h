#pragma once

#include <string_view>
#include <vector>

namespace server {

// The schema's steps for one kind of database, in order; the store records how many it has run
// and runs the rest. Their text is the tree's server/migrations/<kind>/*.sql, built in.
struct Migration {
    int version;
    std::string_view sql;
};
const std::vector<Migration>& sqliteMigrations();
const std::vector<Migration>& postgresMigrations();

}  // namespace server
