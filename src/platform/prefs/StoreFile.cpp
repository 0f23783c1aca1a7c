#include "platform/prefs/StoreFile.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/prefs/JournalMode.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Compared word for word with what a file holds: any other layout is not ours to interpret.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL "
    "CHECK(typeof(value) IN ('integer', 'text'))) STRICT, WITHOUT ROWID";
constexpr int kApplicationId = 0x53535046;
constexpr int kLayoutVersion = 1;

// Long enough to ride out another process's brief write; only ever spent when one exists.
constexpr int kBusyTimeoutMs = 500;

}  // namespace

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

int queryInt(sqlite3* db, const char* sql, long long& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

namespace {

int queryText(sqlite3* db, const char* sql, std::string& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            value = columnText(statement, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

Verdict verdictFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Verdict::kBad;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::kInUse;
        case SQLITE_READONLY:
            return Verdict::kReadOnly;
        default:
            return Verdict::kUnusable;
    }
}

Opened failed(sqlite3* db, Verdict verdict, std::string reason) {
    // The errno of the latest failing call of the file system, kept for the player's "why".
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    sqlite3_close_v2(db);
    return {nullptr, verdict, std::move(reason), systemError};
}

Opened failed(sqlite3* db, int rc) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    Opened opened = failed(db, verdictFor(rc), std::move(reason));
    if ((rc & 0xff) == SQLITE_FULL) opened.systemError = ENOSPC;
    // The log cannot be made beside the database.
    if (rc == SQLITE_READONLY_DIRECTORY) opened.systemError = EACCES;
    return opened;
}

// Decides from reads alone whether `db` is a store of ours, so that a file of someone else's is
// moved aside byte for byte as it was found. Sets `empty` for a file with nothing in it yet.
Opened inspect(sqlite3* db, bool& empty) {
    long long applicationId = 0, version = 0, objects = 0;
    int rc = queryInt(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) {
        // Without the write-ahead log's index (a read-only folder) the file is not at fault.
        if ((rc & 0xff) == SQLITE_CANTOPEN)
            return failed(db, Verdict::kUnusable, sqlite3_errmsg(db));
        return failed(db, rc);
    }
    empty = objects == 0 && applicationId == 0 && version == 0;
    if (empty) return {db, Verdict::kOk, {}};
    if (applicationId != kApplicationId) return failed(db, Verdict::kBad, "it holds other data");
    if (version != kLayoutVersion) {
        return failed(db, Verdict::kBad,
                      "it has layout version " + std::to_string(version) + ", not " +
                          std::to_string(kLayoutVersion));
    }
    std::string sql;
    rc =
        queryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", sql);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return failed(db, rc);
    if (objects != 1 || sql != kSchema) return failed(db, Verdict::kBad, "its tables are not ours");
    std::string check;
    rc = queryText(db, "PRAGMA quick_check(1)", check);
    if (rc != SQLITE_OK) return failed(db, rc);
    if (check != "ok") return failed(db, Verdict::kBad, "it is damaged: " + check);
    return {db, Verdict::kOk, {}};
}

// Switches an inspected store to the settings writes rely on, creating its table if it is new.
Opened configure(sqlite3* db, bool empty) {
    if (empty) sqlite3_exec(db, "PRAGMA page_size = 4096", nullptr, nullptr, nullptr);
    std::string mode;
    int rc = queryText(db, kJournalPragma, mode);
    if (rc != SQLITE_OK) return failed(db, rc);
    if (mode != kJournalModeName) {
        return failed(db, Verdict::kUnusable, "it cannot keep a write-ahead log here");
    }
    // NORMAL in WAL mode syncs only during checkpoints: a commit is in the system's file cache,
    // safe from the process dying, when the write returns. No journal_size_limit: cutting a
    // grown log back to size takes milliseconds, on whichever write starts the log over.
    rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc);
    sqlite3_wal_autocheckpoint(db, 0);
    if (empty) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kSchema +
                                   "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version = " + std::to_string(kLayoutVersion) +
                                   "; COMMIT";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(db, rc);
    }
    return {db, Verdict::kOk, {}};
}

}  // namespace

Opened openStoreFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // A folder at the path is somebody's folder (a mistyped --prefs ~), never ours to move.
    if (fs::is_directory(status)) return {nullptr, Verdict::kNotAFile, "it is a folder"};
    // A device or a pipe is someone else's business: renaming one could break the system.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return {nullptr, Verdict::kNotAFile, "it is not a regular file"};
    }
    const bool existed = fs::exists(status);
    if (existed && access(file.c_str(), W_OK) != 0) {
        // A read-only disk is told as such; otherwise it is the file that is read-only.
        return {nullptr, Verdict::kReadOnly, "it is read-only", errno == EROFS ? EROFS : 0};
    }

    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A file that is there but cannot even be opened for reading is as good as damaged.
        if (existed && (rc & 0xff) == SQLITE_CANTOPEN) {
            return failed(db, Verdict::kBad, sqlite3_errmsg(db));
        }
        return failed(db, rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing after a look must not fold a stranger's log into its database.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool empty = false;
    Opened opened = inspect(db, empty);
    if (opened.verdict != Verdict::kOk) return opened;
    if (sqlite3_db_readonly(db, "main") == 1)
        return failed(db, Verdict::kReadOnly, "it is read-only");
    opened = configure(db, empty);
    if (opened.verdict != Verdict::kOk) return opened;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return opened;
}

sqlite3* openEmptyMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    return db;
}

namespace {

sqlite3* copyToMemory(sqlite3* source, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        error = "out of memory";
        return nullptr;
    }
    sqlite3_backup* backup = sqlite3_backup_init(db, "main", source, "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(db);
    if (backup) sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// For a URI filename: the characters that would end the path or start an escape.
std::string uriPath(const fs::path& file) {
    std::string path;
    for (const char c : file.string()) {
        switch (c) {
            case '%':
                path += "%25";
                break;
            case '?':
                path += "%3f";
                break;
            case '#':
                path += "%23";
                break;
            default:
                path += c;
        }
    }
    return path;
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

}  // namespace

sqlite3* readStoreCopy(const fs::path& file, bool othersMayWrite, std::string& error) {
    std::error_code ec;
    if (!fs::exists(file, ec) && !ec) return openEmptyMemory();
    if (!ec && sizeOf(file) == 0) return openEmptyMemory();
    fs::path wal = file;
    wal += "-wal";

    sqlite3* db = nullptr;
    int rc;
    if (othersMayWrite) {
        rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) sqlite3_busy_timeout(db, kBusyTimeoutMs);
    } else if (sizeOf(wal) == 0) {
        // Immutable: the database file alone, no lock taken and no log made.
        const std::string uri = "file:" + uriPath(file) + "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    } else {
        // The log holds commits (the game was killed). In exclusive locking mode SQLite keeps
        // the log's index in this process's memory instead of a file beside it, and the VFS
        // without locks lets that mode begin without the write lock a read-only file refuses.
        rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             "unix-none");
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // A reader must never fold the log into the database.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool empty = false;
    const Opened opened = inspect(db, empty);
    if (opened.verdict != Verdict::kOk) {
        error = opened.reason;
        return nullptr;
    }
    sqlite3* copy = empty ? openEmptyMemory() : copyToMemory(db, error);
    sqlite3_close_v2(db);
    return copy;
}

std::string whyUnsaved(const Opened& failure) {
    switch (failure.systemError) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "the disk is full";
        case EROFS:
            return "the disk is read-only";
        case EACCES:
        case EPERM:
            return "the save's folder may not be written";
        default:
            break;
    }
    switch (failure.verdict) {
        case Verdict::kReadOnly:
            return "the save file is read-only";
        case Verdict::kInUse:
            return "another program is using the save file";
        default:
            return failure.reason;
    }
}

bool mayWriteAt(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) return access(file.c_str(), W_OK) == 0;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return access(folder.c_str(), W_OK) == 0;
}

}  // namespace engine
