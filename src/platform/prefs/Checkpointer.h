#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

// Copies a database's write-ahead log back into the database on a thread of its own, through a
// connection of its own, so that the disk syncs this needs never fall on the owner's thread.
// Checkpoints never take the write lock: the owner keeps writing while one runs.
//
// All members are for the owner's thread; the worker thread is internal.
class Checkpointer {
public:
    // Null if the second connection or the thread cannot be had.
    static std::unique_ptr<Checkpointer> start(const std::filesystem::path& file);

    // Lets a running checkpoint finish, then joins the thread and closes the connection.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Asks for a checkpoint soon; cheap, never blocks on one in progress.
    void request();
    // Asks for one and blocks until a checkpoint that began after this call has finished. False
    // if `timeout` passed first.
    bool waitForFresh(std::chrono::milliseconds timeout);
    // Blocks until no checkpoint is running.
    void waitIdle();

    // Asks that the owner's commits up to number `commit` (its own count) reach the disk: the
    // thread syncs the log, which holds them, or when it cannot, takes a checkpoint that copies
    // back the whole log (which syncs the log first). A sync that fails (a full disk, the
    // owner's own checkpoint in the way) is tried again shortly, until one succeeds.
    void requestSync(std::uint64_t commit);
    // The owner's commits up to this number are on the disk.
    std::uint64_t synced() const { return synced_.load(std::memory_order_acquire); }
    // Blocks until synced() reaches `commit`; false if `timeout` passed first.
    bool waitSynced(std::uint64_t commit, std::chrono::milliseconds timeout);

private:
    explicit Checkpointer(sqlite3* db);
    void run();
    bool syncLog();

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool requested_ = false;
    bool running_ = false;
    bool stop_ = false;
    std::uint64_t started_ = 0;   // checkpoints begun
    std::uint64_t finished_ = 0;  // the latest of them that has ended
    std::uint64_t syncWanted_ = 0;
    std::atomic<std::uint64_t> synced_ = 0;
    std::thread thread_;
};

}  // namespace engine
