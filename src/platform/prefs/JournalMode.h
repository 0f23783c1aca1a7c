#pragma once

namespace engine {

// SQLite's write-ahead log needs shared memory beside the database, which the browser's file
// system cannot give: there the stores keep a rollback journal. With no log there is nothing to
// checkpoint, and no thread to do it.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kWriteAheadLog = false;
inline constexpr const char* kJournalPragma = "PRAGMA journal_mode = DELETE";
inline constexpr const char* kJournalModeName = "delete";
#else
inline constexpr bool kWriteAheadLog = true;
inline constexpr const char* kJournalPragma = "PRAGMA journal_mode = WAL";
inline constexpr const char* kJournalModeName = "wal";
#endif

}  // namespace engine
