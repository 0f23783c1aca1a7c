#include "platform/prefs/Checkpointer.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// How soon a sync that fell short is tried again.
constexpr std::chrono::milliseconds kSyncRetry{20};

}  // namespace

std::unique_ptr<Checkpointer> Checkpointer::start(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // The checkpoint's syncs are what keep the database whole across a power cut; they are
    // taken on this connection's setting.
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    // A first read opens the log, which a sync then needs.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    std::unique_ptr<Checkpointer> checkpointer(new Checkpointer(db));
    try {
        checkpointer->thread_ = std::thread([c = checkpointer.get()] { c->run(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return checkpointer;
}

Checkpointer::Checkpointer(sqlite3* db) : db_(db) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
    sqlite3_close(db_);
}

void Checkpointer::request() {
    {
        std::lock_guard lock(mutex_);
        if (requested_) return;
        requested_ = true;
    }
    wake_.notify_one();
}

bool Checkpointer::waitForFresh(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const std::uint64_t wanted = started_ + 1;
    requested_ = true;
    wake_.notify_one();
    return done_.wait_for(lock, timeout, [&] { return finished_ >= wanted; });
}

void Checkpointer::waitIdle() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !running_; });
}

void Checkpointer::requestSync(std::uint64_t commit) {
    {
        std::lock_guard lock(mutex_);
        syncWanted_ = std::max(syncWanted_, commit);
    }
    wake_.notify_one();
}

bool Checkpointer::waitSynced(std::uint64_t commit, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, timeout, [&] { return synced() >= commit; });
}

// The log holds every commit made so far, whole: syncing it is all a commit needs to survive a
// power cut, as SQLite's own synchronous = FULL does at every commit. Copying the log back too
// would do, but the write after a checkpoint that has copied back the whole log starts the log
// over and syncs its header on the owner's thread.
bool Checkpointer::syncLog() {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
        !log || !log->pMethods)
        return false;
    return log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    bool retrying = false;
    for (;;) {
        if (retrying) {
            wake_.wait_for(lock, kSyncRetry, [&] { return stop_ || requested_; });
        } else {
            wake_.wait(lock, [&] { return stop_ || requested_ || syncWanted_ > synced(); });
        }
        if (stop_) return;
        const bool checkpoint = std::exchange(requested_, false);
        const std::uint64_t covers = syncWanted_;
        const bool sync = covers > synced();
        running_ = true;
        const std::uint64_t number = checkpoint ? ++started_ : 0;
        lock.unlock();
        bool synced = sync && syncLog();
        if (checkpoint || (sync && !synced)) {
            // Passive: copies what it can without the write lock. A failure (the owner's own
            // checkpoint holding the checkpoint lock, a full disk) is retried at the next
            // request, or shortly when a sync waits on it. One that has copied back the whole
            // log it found synced that log before it copied, or found it copied back and synced
            // already.
            int logFrames = -1;
            int copiedFrames = -1;
            const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE,
                                                     &logFrames, &copiedFrames);
            synced = synced || (sync && rc == SQLITE_OK && logFrames == copiedFrames);
        }
        lock.lock();
        if (synced && covers > this->synced()) synced_.store(covers, std::memory_order_release);
        retrying = sync && !synced;
        running_ = false;
        if (checkpoint) finished_ = number;
        done_.notify_all();
    }
}

}  // namespace engine
