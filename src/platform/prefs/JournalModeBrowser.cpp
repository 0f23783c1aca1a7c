/*
 * Selects SQLite's rollback journal, so Prefs starts no checkpointer after opening.
 */
#include "platform/prefs/JournalMode.h"

namespace engine {

const bool kWriteAheadLog = false;
const char* const kJournalPragma = "PRAGMA journal_mode = DELETE";
const char* const kJournalModeName = "delete";

}  // namespace engine
