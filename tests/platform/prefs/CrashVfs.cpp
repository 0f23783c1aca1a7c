/*
 * Slips a file layer between SQLite and the system's own to work out what a disk could hold after
 * the power goes. Opening a file puts a wrapper ahead of the system layer's file in one block and
 * gives it the kMethods table, whose handlers find the inner file and, through the wrapper's
 * owner, the shared state. Writes, truncations and syncs first spend one unit in powered(); those
 * on named files are then noted in files_ under mutex_, and a sync folds the notes into a
 * snapshot. restoreAfterCut() replays the notes with random gaps over that snapshot and overwrites
 * the real files.
 */
#include "CrashVfs.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace engine::test {

namespace {

constexpr std::int64_t kSector = 512;

}  // namespace

// What SQLite holds for an open file; the system layer's own file follows it in the same block.
// SQLite hands out its blocks 8-byte aligned, and the real layer's file follows this one at an
// 8-byte boundary: nothing here may ask for more.
struct CrashVfs::File {
    // Must stay the first member: SQLite treats the block as a plain sqlite3_file, and every
    // handler casts that pointer back to File.
    sqlite3_file base;
    CrashVfs* owner;
    const char* name;  // SQLite keeps it until the file closes; null for a nameless temporary
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CrashVfs::CrashVfs(std::uint64_t cutAfter, std::uint32_t seed)
    : real_(sqlite3_vfs_find("unix")), changesLeft_(cutAfter), random_(seed) {
    if (!real_) throw std::runtime_error("no unix file layer");
    // Starting from a copy keeps the system's own functions for whatever is not replaced below,
    // such as path names and sleeping.
    vfs_ = *real_;
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes per open file, so the block has room for the wrapper and
    // for the inner file that real() finds behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.zName = "power-cut";
    vfs_.pAppData = this;
    vfs_.xOpen = &CrashVfs::open;
    vfs_.xDelete = &CrashVfs::remove;
    // The 1 makes this the default layer, so connections opened without naming a layer come
    // through here. SQLite keeps the pointer to vfs_, so this object must outlive them.
    sqlite3_vfs_register(&vfs_, 1);
}

CrashVfs::~CrashVfs() {
    sqlite3_vfs_unregister(&vfs_);
    // Registering a layer that is already registered only makes it the default again.
    sqlite3_vfs_register(real_, 1);
}

// Takes mutex_, which is not recursive, so code already holding the lock must read cut_ directly.
bool CrashVfs::cut() const {
    std::lock_guard lock(mutex_);
    return cut_;
}

CrashVfs& CrashVfs::of(sqlite3_file* file) {
    return *reinterpret_cast<File*>(file)->owner;
}

// The caller holds mutex_. With a count of 3, two changes pass and the third brings the count to
// 0, sets cut_ and fails itself. The count must start at 1 or more, because 0 would wrap round to
// a huge number.
bool CrashVfs::powered() {
    if (cut_) return false;
    if (--changesLeft_ == 0) cut_ = true;
    return !cut_;
}

namespace {

// Works on the system layer's file directly. Going through this layer's read handler would lock
// mutex_ a second time while the sync handler or open() holds it. A file whose size cannot be had
// counts as empty.
std::string contents(sqlite3_file* file) {
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0) file->pMethods->xRead(file, bytes.data(), static_cast<int>(size), 0);
    return bytes;
}

}  // namespace

// The entries are matched by position to the members of sqlite3_io_methods, so their order is
// fixed. Closing, sizes and locks are forwarded even after the cut, which lets connections wind
// down.
const sqlite3_io_methods CrashVfs::kMethods = {
    3,
    [](sqlite3_file* f) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    },
    [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        if (of(f).cut()) return SQLITE_IOERR_READ;
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xRead(real, out, amount, offset);
    },
    [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        File* file = reinterpret_cast<File*>(f);
        CrashVfs& vfs = *file->owner;
        // Held over both the note and the real write, so the order in `since` is the order in
        // which the changes reached the file.
        std::lock_guard lock(vfs.mutex_);
        if (!vfs.powered()) return SQLITE_IOERR_WRITE;
        if (file->name) {
            vfs.files_[file->name].since.push_back(
                {false, offset, std::string(static_cast<const char*>(data), amount)});
        }
        return file->real()->pMethods->xWrite(file->real(), data, amount, offset);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
        File* file = reinterpret_cast<File*>(f);
        CrashVfs& vfs = *file->owner;
        std::lock_guard lock(vfs.mutex_);
        if (!vfs.powered()) return SQLITE_IOERR_TRUNCATE;
        if (file->name) vfs.files_[file->name].since.push_back({true, size, {}});
        return file->real()->pMethods->xTruncate(file->real(), size);
    },
    [](sqlite3_file* f, int flags) {
        File* file = reinterpret_cast<File*>(f);
        CrashVfs& vfs = *file->owner;
        std::lock_guard lock(vfs.mutex_);
        // A sync that meets the cut leaves the old snapshot and its notes alone, so the writes
        // before it stay uncertain.
        if (!vfs.powered()) return SQLITE_IOERR_FSYNC;
        // The simulated disk is what counts; the real one need not wait.
        (void)flags;
        if (file->name) {
            Tracked& tracked = vfs.files_[file->name];
            // The real file already has every noted change applied, so its present bytes become
            // the snapshot and the notes must be dropped along with it.
            tracked.synced = contents(file->real());
            tracked.since.clear();
        }
        return SQLITE_OK;
    },
    [](sqlite3_file* f, sqlite3_int64* size) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xFileSize(real, size);
    },
    [](sqlite3_file* f, int level) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xLock(real, level);
    },
    [](sqlite3_file* f, int level) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xUnlock(real, level);
    },
    [](sqlite3_file* f, int* reserved) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xCheckReservedLock(real, reserved);
    },
    [](sqlite3_file* f, int op, void* arg) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xFileControl(real, op, arg);
    },
    [](sqlite3_file* f) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xSectorSize(real);
    },
    [](sqlite3_file* f) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xDeviceCharacteristics(real);
    },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xShmMap(real, region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xShmLock(real, offset, n, flags);
    },
    [](sqlite3_file* f) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        real->pMethods->xShmBarrier(real);
    },
    [](sqlite3_file* f, int deleteFlag) {
        sqlite3_file* real = reinterpret_cast<File*>(f)->real();
        return real->pMethods->xShmUnmap(real, deleteFlag);
    },
    // No memory-mapped reads: every read goes through xRead, which the cut stops.
    [](sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
    },
    [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
};

int CrashVfs::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    static_assert(alignof(File) <= 8 && sizeof(File) % 8 == 0, "SQLite aligns its blocks to 8");
    CrashVfs& self = *static_cast<CrashVfs*>(vfs->pAppData);
    File* file = reinterpret_cast<File*>(f);
    // SQLite closes a file only if its pMethods is set, so this stays null until the inner open
    // has succeeded.
    file->base.pMethods = nullptr;
    file->owner = &self;
    file->name = name;
    sqlite3_file* real = file->real();
    real->pMethods = nullptr;
    {
        std::lock_guard lock(self.mutex_);
        if (self.cut_) return SQLITE_CANTOPEN;
    }
    // The system's layer gets real_, not the copy, whose pAppData now points to this object.
    const int rc = self.real_->xOpen(self.real_, name, real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // The system's layer may leave a file to close even when its open failed.
        if (real->pMethods) real->pMethods->xClose(real);
        return rc;
    }
    file->base.pMethods = &kMethods;
    if (name) {
        std::lock_guard lock(self.mutex_);
        // What was there before this layer saw the file is taken as on the disk.
        if (self.files_.find(name) == self.files_.end()) {
            self.files_[name].synced = contents(real);
        }
    }
    return SQLITE_OK;
}

int CrashVfs::remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
    CrashVfs& self = *static_cast<CrashVfs*>(vfs->pAppData);
    std::lock_guard lock(self.mutex_);
    if (self.cut_) return SQLITE_IOERR_DELETE;
    // restoreAfterCut() writes out every file it has a record of, so a record left here would
    // bring the deleted file back.
    self.files_.erase(name);
    return self.real_->xDelete(self.real_, name, syncDir);
}

void CrashVfs::restoreAfterCut() {
    std::lock_guard lock(mutex_);
    std::bernoulli_distribution kept(0.5);
    for (auto& [name, tracked] : files_) {
        std::string bytes = tracked.synced;
        for (const Change& change : tracked.since) {
            if (change.truncate) {
                // A truncation that did not reach the disk leaves the old tail in place for the
                // changes that follow.
                if (kept(random_)) bytes.resize(static_cast<std::size_t>(change.offset));
                continue;
            }
            const auto size = static_cast<std::int64_t>(change.bytes.size());
            // Each sector gets its own draw: a write of 1300 bytes is judged as pieces of 512, 512
            // and 276.
            for (std::int64_t at = 0; at < size; at += kSector) {
                if (!kept(random_)) continue;
                const std::int64_t length = std::min(kSector, size - at);
                const auto end = static_cast<std::size_t>(change.offset + at + length);
                // A kept sector may lie past the end when those before it were dropped. With 1024
                // bytes synced and 1024 more written behind them, keeping only the second sector
                // gives 2048 bytes with zeros from 1024 to 1535.
                if (bytes.size() < end) bytes.resize(end, '\0');
                bytes.replace(static_cast<std::size_t>(change.offset + at),
                              static_cast<std::size_t>(length), change.bytes, at, length);
            }
        }
        std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
        std::remove((name + "-shm").c_str());
    }
    files_.clear();
}

}  // namespace engine::test
