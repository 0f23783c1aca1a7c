/*
 * Selects SQLite's write-ahead log, which makes Prefs start its background checkpointer.
 */
#include "platform/prefs/JournalMode.h"

namespace engine {

const bool kWriteAheadLog = true;
const char* const kJournalPragma = "PRAGMA journal_mode = WAL";
const char* const kJournalModeName = "wal";

}  // namespace engine
