#include "platform/prefs/Checkpointer.h"

#include <sqlite3.h>

#include <system_error>

namespace engine {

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

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || requested_; });
        if (stop_) return;
        requested_ = false;
        running_ = true;
        const std::uint64_t number = ++started_;
        lock.unlock();
        // Passive: copies what it can without the write lock. A failure (the owner's own
        // checkpoint holding the checkpoint lock, a full disk) is retried at the next request.
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        running_ = false;
        finished_ = number;
        done_.notify_all();
    }
}

}  // namespace engine
