#pragma once
// Prefs: the preferences store, kept in one SQLite file.
//
// Values are typed (int, float, string). Writes are held in memory and visible to reads at
// once; flush() writes them in one transaction, so a crash leaves the last flushed state whole.
// Table: prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')),
// value NOT NULL).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

class Log;

class Prefs {
  public:
    using Value = std::variant<int32_t, float, std::string>;

    // Opens (or creates) the file and reads every value; ":memory:" keeps everything in memory.
    // A file that does not open cleanly as a prefs store (damaged, another schema, anything
    // beside the one table and its index) is read row by row for every value that still checks
    // out, without running anything it holds; what it lost comes from the last good copy
    // (FILE.last-good, rewritten after each flush), and only what neither holds starts afresh.
    // The file is then moved aside (to FILE.broken-N, with its -wal and -shm), a clean one
    // written in its place, and what came from where is logged and kept for
    // take_recovery_note(). Anything but a regular file at the path (a FIFO, a device) is never
    // opened. A file that can be read but not written (a full disk,
    // a read-only folder) is read and logged, and each flush tries the write side again. A path
    // that cannot be used at all (a folder, a file that cannot be read) is left alone and
    // logged; the store then works in memory only and every flush fails. Entries of an unknown
    // kind or a value that does not fit its kind are skipped and logged.
    explicit Prefs(std::string path, Log* log = nullptr);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Reads with a default; a key stored with another kind also reads as the default, and says
    // so in the log.
    int32_t get_int(std::string_view key, int32_t fallback) const;
    float get_float(std::string_view key, float fallback) const;
    std::string get_string(std::string_view key, std::string_view fallback) const;
    bool has(std::string_view key) const;
    std::optional<Value> get(std::string_view key) const;
    // Every key with a value, in byte order.
    std::vector<std::string> keys() const;

    void set_int(std::string_view key, int32_t value);
    // NaN is refused (logged, the old value stays): the file cannot hold it.
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    void remove(std::string_view key);

    // Writes every change since the last flush in one durable transaction. False on failure
    // (logged once for a run of failures of one kind); the changes are then kept in memory for
    // the next flush. It never waits on another program: a file held by one gets the changes
    // from a background writer that keeps trying (true is returned; save_problem() tells when
    // the wait grows long), and whatever it still holds is written when the store closes.
    bool flush();
    const std::string& path() const { return path_; }

    // Why saves do not reach the file now, in a few words for the player ("the disk is full"),
    // or "" while they do: set when the file cannot be written from the start or a flush fails,
    // cleared by the next one that lands. Any thread.
    std::string save_problem() const;
    // What a damaged file gave back at the start, and from where, in a sentence for the player;
    // "" when nothing was damaged, and after the first call.
    std::string take_recovery_note();
    // Waits until changes handed to the background writer are in the file and the last good
    // copy is written; false when `seconds` pass first.
    bool wait_written(double seconds);
    // The last good copy kept beside a file.
    static std::string backup_path(const std::string& path) { return path + ".last-good"; }

  private:
    struct Db;
    struct Writer;
    using Changes = std::map<std::string, std::optional<Value>, std::less<>>;
    using Values = std::map<std::string, Value, std::less<>>;
    // Runs `changes` in one transaction on the open file; the SQLite result and its message.
    int commit(const Changes& changes, std::string& why);
    void write_backup(const Values& values);
    void set_problem(std::string problem);
    void writer_loop();
    // The path no longer names the file that is open (the folder removed, the file replaced).
    bool file_lost() const;
    void set(std::string_view key, Value value);
    // Opens the file for writing (moving a broken one aside) and reads it into `values`; the
    // reason on failure.
    std::optional<std::string> open_write_side(std::map<std::string, Value, std::less<>>& values);
    bool failed(const std::string& reason);
    // Reads what still checks out of a file that does not open cleanly, and of the last good
    // copy; moves the file aside. The values, and the note for the player.
    Values salvage(const std::string& reason, bool foreign);
    template <typename T>
    const T* typed(std::string_view key, const char* kind) const;

    std::string path_;
    Log* log_;
    std::unique_ptr<Db> db_;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt = removed
    bool broken_ = false;       // an unreadable file that could not be moved aside
    bool retry_ = false;        // the write side failed at start; each flush tries again
    std::string last_failure_;  // of the current run of failed flushes, "" after a success
    std::string recovery_note_;
    unsigned long long file_dev_ = 0, file_ino_ = 0;  // of the open file
    std::unique_ptr<Writer> writer_;
};

}  // namespace plat
