#pragma once

#include <filesystem>
#include <memory>

namespace engine {

// Keeps a save to one copy of the game at a time. Each write of the store is a transaction of
// its own, so SQLite's locks let two copies take turns, each writing its absolute values over
// the other's: the lock spans the whole session instead.
//
// On the desktop (SaveLock.cpp) it is an advisory lock on "<save>.lock" beside the save, made if
// missing and never removed (removing it would let a third copy lock a new file while the
// second holds the old one). The system lets it go when the process ends, however it ends. The
// browser gives each page's storage to one tab (SaveLockBrowser.cpp): there the lock is always
// held. The build picks the file.
class SaveLock {
public:
    enum class State {
        kHeld,           // this copy has the save
        kHeldElsewhere,  // another copy of the game has it
        kUnavailable,    // no lock file can be made or opened there (a read-only folder)
    };

    // Takes the lock of the save in `file` without waiting for it; never null. The lock lasts
    // as long as the object.
    static std::unique_ptr<SaveLock> take(const std::filesystem::path& file);

    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    State state() const { return state_; }

private:
    SaveLock(int fd, State state) : fd_(fd), state_(state) {}

    // The open lock file while held, else -1; the browser locks no file.
    [[maybe_unused]] int fd_;
    State state_;
};

}  // namespace engine
