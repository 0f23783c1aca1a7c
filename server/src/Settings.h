#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ServerClock.h"

namespace server {

// Everything the server is told at its start; see --help (Settings.cpp) for each.
struct Settings {
    std::string host = "127.0.0.1";
    int port = 8642;  // 0: any free port
    std::string sqliteFile = "sidestrike-server.sqlite";
    std::string postgres;  // a libpq connection string: the store is PostgreSQL's
    std::string saltFile;  // empty: beside the SQLite file
    std::int64_t souls = 0;
    std::optional<ServerClock::Time> fixedTime;
    bool dayStep = false;
    int threads = 8;
    int perAddressPerMinute = 600;
    int perInstallationPerMinute = 60;
    bool quiet = false;
};

// The settings of a command line; nothing, with `message` (the help text for --help, else what
// is wrong) and the exit status in `status`, when the server is not to start.
std::optional<Settings> parseSettings(int argc, char** argv, std::string& message, int& status);

}  // namespace server
