/*
 * Builds the Settings from the environment and the command line. parseSettings reads the
 * environment first, then the arguments from left to right, so a later value replaces an earlier
 * one, and settles the salt file last, when the choice of database is known. It stops at the first
 * mistake and returns nothing, leaving the text to show in `message` and the exit code in
 * `status`.
 */
#include "Settings.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace server {

namespace {

// The values in parentheses are the defaults, written out by hand here, so a change of a default
// or a limit has to be made in this text as well.
constexpr const char* kHelp =
    "usage: sidestrike-server [options]\n"
    "The game's server: the setup record with the server's clock, the runs' reports and the\n"
    "global boards. Prints its address (http://HOST:PORT) as its first line.\n"
    "\n"
    "  --host ADDR              address to listen on (127.0.0.1)\n"
    "  --port N                 port, 0 for any free one (8642)\n"
    "  --db FILE                the SQLite file of the runs and boards (sidestrike-server.sqlite)\n"
    "  --postgres CONNINFO      keep them in PostgreSQL instead (a libpq connection string; the\n"
    "                           environment's SIDESTRIKE_SERVER_POSTGRES when not given, which\n"
    "                           keeps a password off the command line)\n"
    "  --salt-file FILE         the secret that the stored and logged names of installations and\n"
    "                           addresses are made with; made with 32 random bytes when missing\n"
    "                           (FILE.salt beside the SQLite file; required with --postgres, the\n"
    "                           same file for every server process of one database)\n"
    "  --souls N                souls the setup record credits at every start of the game (0)\n"
    "  --time \"YYYY-MM-DD HH:MM:SS\"  the setup record's clock, UTC (the system's clock)\n"
    "  --day-step               each setup answer one day later than the one before\n"
    "  --threads N              requests served at once, 1 to 256 (8)\n"
    "  --rate-address N         requests a minute from one address, 0 for no limit (600)\n"
    "  --rate-installation N    requests a minute from one installation, 0 for no limit (60)\n"
    "  --quiet                  log no requests\n"
    "  --help                   this text\n";

// from_chars skips no spaces and takes no plus sign, and the whole text must be used up: "80"
// passes, while "80x", " 80", "+80" and "" do not. Overflow is reported through `ec`. `out` may
// already be set when the range test fails.
bool whole(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

}  // namespace

std::optional<Settings> parseSettings(int argc, char** argv, std::string& message, int& status) {
    Settings s;
    // Set for the error returns and changed only by --help. It is still 2 on success, so a caller
    // must look at the returned optional first.
    status = 2;
    // Read before the arguments so that --postgres overrides it. An empty --postgres clears it,
    // and the salt file then gets its default again.
    if (const char* pg = std::getenv("SIDESTRIKE_SERVER_POSTGRES")) s.postgres = pg;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help") {
            message = kHelp;
            status = 0;
            return std::nullopt;
        }
        if (a == "--day-step") {
            s.dayStep = true;
            continue;
        }
        if (a == "--quiet") {
            s.quiet = true;
            continue;
        }
        // Every option that stands alone has been dealt with above, so whatever is left needs a
        // value. An unknown option in last place is therefore reported as lacking a value, not as
        // unknown.
        if (i + 1 >= argc) {
            message = "sidestrike-server: " + std::string(a) + " needs a value (see --help)";
            return std::nullopt;
        }
        // Moves past the value as well, so it is never read as an option: "--db --quiet" names a
        // file "--quiet" and leaves logging on.
        const std::string v = argv[++i];
        std::int64_t n = 0;
        // Returns nullopt so that a branch can set the message and leave in one statement.
        const auto bad = [&](const char* what) {
            message = "sidestrike-server: " + std::string(a) + " takes " + what;
            return std::nullopt;
        };
        if (a == "--host") {
            s.host = v;
        } else if (a == "--port") {
            if (!whole(v, 0, 65535, n)) return bad("a port from 0 to 65535");
            s.port = static_cast<int>(n);
        } else if (a == "--db") {
            if (v.empty()) return bad("a file name");
            s.sqliteFile = v;
        } else if (a == "--postgres") {
            s.postgres = v;
        } else if (a == "--salt-file") {
            if (v.empty()) return bad("a file name");
            s.saltFile = v;
        } else if (a == "--souls") {
            // The full range lets negative numbers through; only text that is no whole number, or
            // does not fit, is refused.
            if (!whole(v, INT64_MIN, INT64_MAX, n)) return bad("a whole number within 64 bits");
            s.souls = n;
        } else if (a == "--time") {
            s.fixedTime = ServerClock::parse(v);
            if (!s.fixedTime) return bad("\"YYYY-MM-DD HH:MM:SS\"");
        } else if (a == "--threads") {
            if (!whole(v, 1, 256, n)) return bad("a number from 1 to 256");
            s.threads = static_cast<int>(n);
        } else if (a == "--rate-address") {
            if (!whole(v, 0, 1'000'000, n)) return bad("a number from 0 to 1000000");
            s.perAddressPerMinute = static_cast<int>(n);
        } else if (a == "--rate-installation") {
            if (!whole(v, 0, 1'000'000, n)) return bad("a number from 0 to 1000000");
            s.perInstallationPerMinute = static_cast<int>(n);
        } else {
            message = "sidestrike-server: unknown option " + std::string(a) + " (see --help)";
            return std::nullopt;
        }
    }
    // Left until every argument is read, because --db, --postgres and --salt-file may come in any
    // order.
    if (s.saltFile.empty()) {
        // Processes sharing one database must derive the same key for the same installation, so a
        // default file on each machine would not do.
        if (!s.postgres.empty()) {
            message = "sidestrike-server: --postgres needs --salt-file, shared by every process";
            return std::nullopt;
        }
        // With --db runs.sqlite the salt is kept in runs.sqlite.salt, so each database file gets
        // its own.
        s.saltFile = s.sqliteFile + ".salt";
    }
    return s;
}

}  // namespace server
