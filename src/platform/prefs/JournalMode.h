#pragma once

namespace engine {

// The journal SQLite keeps for the stores. On the desktop it is the write-ahead log, folded back
// by a background checkpointer (JournalMode.cpp). The log needs shared memory beside the
// database, which the browser's file system cannot give: there the stores keep a rollback
// journal, and with no log there is nothing to checkpoint, and no thread to do it
// (JournalModeBrowser.cpp). The build picks the file.
extern const bool kWriteAheadLog;
// Sets the journal on a connection; SQLite answers with the mode's name.
extern const char* const kJournalPragma;
extern const char* const kJournalModeName;

}  // namespace engine
