/*
 * Counts each save point, then starts the copy to storage.
 */
#include "platform/prefs/PersistSaves.h"

#include "platform/prefs/SaveStorage.h"

namespace engine {

namespace {

// Not atomic, so callers must share one thread.
std::uint64_t calls = 0;

}  // namespace

void persistSaves() {
    ++calls;
    copySavesToStorage();
}

std::uint64_t persistSavesCalls() {
    return calls;
}

}  // namespace engine
