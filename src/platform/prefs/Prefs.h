#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Checkpointer;
class SaveLock;

// The player's preferences: 32-bit integers and strings by key, kept in a SQLite file.
//
// A key holds one kind at a time. Setting an int over a string (or the other way round) replaces
// it, and reading a key as the kind it does not hold gives the caller's default, which is how old
// keys are told apart when the game migrates them.
//
// Every write outside a Batch is its own transaction, and every transaction survives the
// process being killed the moment it returns, though not yet a power cut: a write hands its
// page to the system's file cache and does not wait for the disk. The write-ahead log is copied
// back into the database by a thread of the store's own, which takes the disk syncs; the game may
// also ask for that at a scene load. Two kinds of write do touch the disk: the first one after the
// log has been wholly copied back syncs the restarted log's header (SQLite's guard against a power
// cut), and one that finds the log at its bound waits for a checkpoint.
//
// A Batch made Durability::kPowerCut (the end of a run, a purchase, a credit) also asks that
// thread to sync the log straight after its commit: from then on (commitsOnDisk() says when,
// a millisecond or so later) that commit and every one before it survive a power cut. The frame
// thread never waits for that disk sync. Commits are on the disk too once the store's own
// checkpoint() has returned true, and once the store has closed.
//
// One copy of the game at a time has a file: it holds the save's lock (SaveLock) while the store
// lives. A file that can be read but not written when the store opens (a full disk, a read-only
// file) is read into memory: the game plays with its progress, and every change waits until a
// save point finds the file writable again (see Saving).
//
// A write that cannot reach the file (a full disk, the file taken away) is told once, on the
// standard error stream, until a save succeeds again. Its value is kept in memory, read back as
// if saved, and written again with the next write, the next commit of a batch, the next
// checkpoint, or when the store closes: the game plays on, and the file only ever holds whole
// transactions.
//
// Use from one thread only. Keys and values are any bytes, embedded NULs included, stored and
// compared as given.
class Prefs {
public:
    // What a committed batch survives from the moment its commit returns.
    enum class Durability {
        kKill,      // the process being killed; a power cut only after the next disk sync
        kPowerCut,  // a power cut too, once its sync has been taken (see commitsOnDisk)
    };

    // Writes made while a Batch lives reach the file together, as one transaction, when the
    // outermost Batch ends: a kill of the process at any moment leaves all of them or none. Reads
    // see them at once. A Batch made while another lives joins it, and a kPowerCut one makes the
    // whole of it kPowerCut. A Batch must not outlive its store; one made on no store (null) does
    // nothing.
    class Batch {
    public:
        explicit Batch(Prefs* prefs, Durability durability = Durability::kKill);
        explicit Batch(Prefs& prefs, Durability durability = Durability::kKill)
            : Batch(&prefs, durability) {}
        ~Batch() { commit(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Ends the batch early. For the outermost one, whether its writes reached the file (they
        // stay pending if not); true for one that joined another, or that has already ended.
        bool commit();

    private:
        Prefs* prefs_;
    };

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

    // How the store stands with its file.
    enum class Saving {
        kToFile,        // writes go to the file (a full disk may still hold one back: see above)
        kWhenWritable,  // the file could not be written when the store opened: the game plays
                        // with what it held, changes wait in memory, and every save point tries
                        // the file again; the first that can write puts in everything the game
                        // holds, and the store goes on as kToFile
        kOtherCopy,     // another copy of the game has the file: read when opened, never written
        kNever,         // no file: nothing outlives the store
    };

    // Opens the store in `file`, creating it and its folder if missing. Never fails: a file that
    // is not a usable store is moved aside under a new name (nothing is ever deleted) and an
    // empty store takes its place; a file another copy of the game has, or that cannot be
    // written, is read and not written (see Saving); when no file can be used at all the store
    // lives in memory for this session. `message` is empty after a clean open, otherwise one
    // line for the player that names the file and says what was done. Never null.
    static std::unique_ptr<Prefs> open(const std::filesystem::path& file, std::string& message);
    // A store that keeps nothing once destroyed.
    static std::unique_ptr<Prefs> inMemory();

    // Stops the background thread and copies the log back into the database, which removes it.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The file behind the store, also while it is only read or waits to be written; empty when
    // the store lives in memory.
    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return !file_.empty(); }
    Saving saving() const { return saving_; }

    // Once, a sentence for the player's screen when progress cannot be saved, saying why
    // ("Progress cannot be saved: the disk is full."). Empty on every later call, and as soon as
    // saves reach the file.
    std::string takeNotice();

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    bool hasKey(std::string_view key) const;
    // Every key and its value, sorted by key byte by byte.
    std::vector<Entry> entries() const;

    // Writes return false only when the file cannot be written (disk full, file taken away);
    // lastError() then says why, and the value stays pending (see above). Inside a batch they
    // return true: the batch's commit tells. A value too long for the store is refused outright,
    // leaving the key as it was.
    bool setInt(std::string_view key, std::int32_t value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);

    // Copies the log back into the database and empties it, on the calling thread. It syncs the
    // disk, so call it where a frame may be long (a scene load). False if it could not finish;
    // the background thread keeps trying.
    bool checkpoint();

    // Transactions that have reached the file since the store opened, counted from 1.
    std::uint64_t commits() const { return commits_; }
    // The commits up to this number are on the disk: a power cut keeps them. Stays 0 while the
    // store is not writing its file. In the browser the file lives in memory and every commit
    // counts at once: there the page's storage is reached by persistSaves' copy.
    std::uint64_t commitsOnDisk() const;
    // Blocks until commitsOnDisk() reaches `commit`; false if `timeout` passed first. For tests
    // and benchmarks: the game never waits for the disk.
    bool waitOnDisk(std::uint64_t commit, std::chrono::milliseconds timeout) const;

    // Writes still waiting for the file: those of an open batch or of a failed save.
    bool hasPendingWrites() const { return !pending_.empty(); }

    // For tests: called before every statement that would change the file (a transaction's
    // start, each write, its commit), in order. Returning false fails that statement the way a
    // full disk would; a hook may also end the process there.
    void setStatementHookForTests(std::function<bool()> hook) { statementHook_ = std::move(hook); }

    // Why the latest failed call failed; empty if none has.
    const std::string& lastError() const { return lastError_; }

private:
    Prefs(sqlite3* db, std::filesystem::path file, std::unique_ptr<SaveLock> lock);
    static std::unique_ptr<Prefs> adoptMemory(sqlite3* db, std::unique_ptr<SaveLock> lock = {});

    // A value written but not yet in the file; kDeleted stands for a deleted key.
    struct Pending {
        enum class Kind { kInt, kText, kDeleted } kind = Kind::kDeleted;
        std::int32_t number = 0;
        std::string text;
    };

    bool prepareStatements(std::string& error);
    void finalizeStatements();
    void startCheckpointer();
    bool attached() const { return saving_ == Saving::kToFile && persistent(); }
    bool reattach();
    void pendAll();
    int find(std::string_view key) const;
    const Pending* pending(std::string_view key) const;
    bool put(std::string_view key, Pending value);
    bool flush();
    int apply(const std::string& key, const Pending& value);
    int step(sqlite3_stmt* statement);
    std::string errorText(int rc) const;
    void boundLog();
    void syncCommits();
    void onCommit(int walFrames);
    void fail(const std::string& what, int rc) const;
    static int walHook(void* self, sqlite3* db, const char* schema, int walFrames);

    // Let go last, once the file is closed.
    std::unique_ptr<SaveLock> lock_;
    // The file's connection, or while the store is not kToFile, an in-memory database (a copy
    // of what the file held, for kWhenWritable and kOtherCopy).
    sqlite3* db_;
    std::filesystem::path file_;
    Saving saving_ = Saving::kToFile;
    std::string unsavedWhy_;  // while the file cannot be written, in a few words
    std::string notice_;      // for takeNotice
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::unique_ptr<Checkpointer> checkpointer_;
    // Sizes of the log in frames (one page each): its size after the latest commit, the size that
    // asks for a checkpoint, the bound, and the size at which the next write waits.
    int walFrames_ = 0;
    int checkpointFrames_ = 0;
    int maxFrames_ = 0;
    int waitAtFrames_ = 0;
    mutable std::string lastError_;
    // Keys compare byte by byte, as the database's do.
    std::map<std::string, Pending, std::less<>> pending_;
    int batchDepth_ = 0;
    bool syncWanted_ = false;  // a kPowerCut batch waits for its commit
    std::uint64_t commits_ = 0;
    std::uint64_t checkpointed_ = 0;  // commits synced by checkpoint() on the owner's thread
    bool failureTold_ = false;        // the current run of failed saves has been reported
    std::function<bool()> statementHook_;
};

}  // namespace engine
