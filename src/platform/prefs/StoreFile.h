#pragma once

#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// How the preference store finds its file usable or not, and how it reads one it may not write:
// the part of Prefs that deals with the file as a whole rather than with its keys.

enum class Verdict {
    kOk,
    kBad,       // not a store of ours, or damaged: move it aside
    kInUse,     // another program holds it: leave it alone
    kReadOnly,  // a store we may read but not write
    kNotAFile,  // a folder, a pipe, a device at the path: never ours to touch
    kUnusable,  // cannot be used for another reason (no space, no permission to create)
};

struct Opened {
    sqlite3* db = nullptr;  // open, and the caller's to close, only for kOk
    Verdict verdict = Verdict::kUnusable;
    std::string reason;   // SQLite's or our own words for what is wrong
    int systemError = 0;  // the errno behind a failure of the file system, when there was one
};

// Opens `file` as a store for reading and writing, creating it if missing. A file that exists
// but may not be written is left untouched (kReadOnly): SQLite, asked to open it for writing,
// would make its log and the log's index beside it, read-only like the file, and those would
// keep the store read-only after the file itself had been made writable again.
Opened openStoreFile(const std::filesystem::path& file);

// The store in `file` copied into memory, with nothing written anywhere near the file; null
// (with `error`) if it cannot be read or is not a store of ours. A missing or empty file gives an
// empty store. `othersMayWrite`: another copy of the game has the file and writes it meanwhile,
// so the copy goes through SQLite's locks and the log's shared index as every reader's does.
// Otherwise this copy has the file to itself (it holds the save's lock), and reads it without
// either: a full disk or a read-only folder gives them no room.
sqlite3* readStoreCopy(const std::filesystem::path& file, bool othersMayWrite, std::string& error);

// A fresh in-memory database with our table.
sqlite3* openEmptyMemory();

// In a few words, why `failure` keeps the game from saving: "the disk is full".
std::string whyUnsaved(const Opened& failure);

// Whether a retry of openStoreFile could now succeed where it failed: the file (or, when it is
// missing, its folder) may be written.
bool mayWriteAt(const std::filesystem::path& file);

// The text of a column, embedded NULs included.
std::string columnText(sqlite3_stmt* statement, int column);
// The first column of the first row of `sql`.
int queryInt(sqlite3* db, const char* sql, long long& value);

}  // namespace engine
