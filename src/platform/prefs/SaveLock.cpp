#include "platform/prefs/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

std::unique_ptr<SaveLock> SaveLock::take(const std::filesystem::path& file) {
    std::filesystem::path name = file;
    name += ".lock";
    // flock, not fcntl: its lock belongs to this descriptor, so a second store opened on the same
    // save by this very process is refused as another copy would be, and closing some other
    // descriptor of the file does not drop it. A read-only descriptor locks as well, which lets
    // a lock file left in a folder since made read-only still serve.
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::unique_ptr<SaveLock>(new SaveLock(-1, State::kUnavailable));
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const State state = errno == EWOULDBLOCK ? State::kHeldElsewhere : State::kUnavailable;
        close(fd);
        return std::unique_ptr<SaveLock>(new SaveLock(-1, state));
    }
    return std::unique_ptr<SaveLock>(new SaveLock(fd, State::kHeld));
}

// Closing the descriptor lets the lock go.
SaveLock::~SaveLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace engine
