#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace engine::test {

// A power cut under SQLite. While registered as the default file layer it passes every call to the
// system's ("unix") and keeps, for each named file, what the disk holds for certain: its bytes as
// of the file's latest sync. After `cutAfter` writes, syncs and truncations the power goes: that
// call and every later read or change fails. restoreAfterCut() then puts on the real files what
// the disk could hold afterwards: the synced bytes, with each 512-byte sector of every write and
// each truncation made since the sync either there or not at random (a write torn across
// sectors, as a disk may leave it). The log's shared index, which lives in memory, is lost.
class CrashVfs {
public:
    CrashVfs(std::uint64_t cutAfter, std::uint32_t seed);
    // Gives the default back to the system's layer.
    ~CrashVfs();
    CrashVfs(const CrashVfs&) = delete;
    CrashVfs& operator=(const CrashVfs&) = delete;

    bool cut() const;
    // Call once every connection through this layer is closed.
    void restoreAfterCut();

private:
    struct Change {
        bool truncate = false;
        std::int64_t offset = 0;  // a truncation's new size
        std::string bytes;
    };
    struct Tracked {
        std::string synced;  // the bytes a sync has made certain
        std::vector<Change> since;
    };
    struct File;

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags);
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir);
    static CrashVfs& of(sqlite3_file* file);
    // Counts one change; false once the power is gone.
    bool powered();
    static const sqlite3_io_methods kMethods;

    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_;
    mutable std::mutex mutex_;
    std::uint64_t changesLeft_;
    bool cut_ = false;
    std::mt19937 random_;
    std::map<std::string, Tracked> files_;
};

}  // namespace engine::test
