#pragma once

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

private:
    explicit Checkpointer(sqlite3* db);
    void run();

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool requested_ = false;
    bool running_ = false;
    bool stop_ = false;
    std::uint64_t started_ = 0;   // checkpoints begun
    std::uint64_t finished_ = 0;  // the latest of them that has ended
    std::thread thread_;
};

}  // namespace engine
