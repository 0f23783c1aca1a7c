#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Checkpointer;

// The player's preferences: 32-bit integers and strings by key, kept in a SQLite file.
//
// A key holds one kind at a time. Setting an int over a string (or the other way round) replaces
// it, and reading a key as the kind it does not hold gives the caller's default, which is how old
// keys are told apart when the game migrates them.
//
// Every write is its own transaction and survives the process being killed the moment it
// returns, though not a power cut: a write hands its page to the system's file cache and does not
// wait for the disk. The write-ahead log is copied back into the database by a thread of the
// store's own, which takes the disk syncs; the game may also ask for that at a scene load. Two
// kinds of write do touch the disk: the first one after the log has been wholly copied back
// syncs the restarted log's header (SQLite's guard against a power cut), and one that finds the
// log at its bound waits for a checkpoint.
//
// Use from one thread only. Keys and values are any bytes, embedded NULs included, stored and
// compared as given.
class Prefs {
public:
    struct Entry {
        std::string key;
        std::string value;  // ints in decimal
        bool operator==(const Entry&) const = default;
    };

    // Once the log holds this many bytes the background thread is asked to copy it back.
    static constexpr std::uintmax_t kCheckpointBytes = 1u << 20;
    // Upper bound on the log's size, give or take the one write that crosses it. Only a burst of
    // writes that outruns the background thread reaches it; the write that does waits for one
    // checkpoint (a disk sync or two) before it goes ahead.
    static constexpr std::uintmax_t kMaxWalBytes = 8u << 20;

    // $XDG_DATA_HOME/<folder>/prefs.sqlite, or ~/.local/share/<folder>/prefs.sqlite when
    // XDG_DATA_HOME is unset, empty or relative.
    static std::filesystem::path defaultFile(std::string_view folder);

    // Opens the store in `file`, creating it and its folder if missing. Never fails: a file that
    // is not a usable store is moved aside under a new name (nothing is ever deleted) and an
    // empty store takes its place; when no file can be used at all the store lives in memory for
    // this session. `message` is empty after a clean open, otherwise one line for the player that
    // names the file and says what was done. Never null.
    static std::unique_ptr<Prefs> open(const std::filesystem::path& file, std::string& message);
    // A store that keeps nothing once destroyed.
    static std::unique_ptr<Prefs> inMemory();

    // Stops the background thread and copies the log back into the database, which removes it.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The file behind the store; empty when it lives in memory.
    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return !file_.empty(); }

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    bool hasKey(std::string_view key) const;
    // Every key and its value, sorted by key byte by byte.
    std::vector<Entry> entries() const;

    // Writes return false, leaving the stored value as it was, only when the file cannot be
    // written (disk full, file taken away); lastError() then says why.
    bool setInt(std::string_view key, std::int32_t value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);

    // Copies the log back into the database and empties it, on the calling thread. It syncs the
    // disk, so call it where a frame may be long (a scene load). False if it could not finish;
    // the background thread keeps trying.
    bool checkpoint();

    // Why the latest failed call failed; empty if none has.
    const std::string& lastError() const { return lastError_; }

private:
    Prefs(sqlite3* db, std::filesystem::path file);
    static std::unique_ptr<Prefs> adoptMemory(sqlite3* db);

    bool prepareStatements(std::string& error);
    void startCheckpointer();
    int find(std::string_view key) const;
    bool write(sqlite3_stmt* statement, int bound, std::string_view key, std::string_view action);
    void boundLog();
    void onCommit(int walFrames);
    void fail(const std::string& what, int rc) const;
    static int walHook(void* self, sqlite3* db, const char* schema, int walFrames);

    sqlite3* db_;
    std::filesystem::path file_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    std::unique_ptr<Checkpointer> checkpointer_;
    // Sizes of the log in frames (one page each): its size after the latest commit, the size that
    // asks for a checkpoint, the bound, and the size at which the next write waits.
    int walFrames_ = 0;
    int checkpointFrames_ = 0;
    int maxFrames_ = 0;
    int waitAtFrames_ = 0;
    mutable std::string lastError_;
};

}  // namespace engine
