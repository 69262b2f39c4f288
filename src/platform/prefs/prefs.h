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
    // A file that is not a prefs store (not a database, damaged, another schema, anything beside
    // the one table and its index) is moved aside (to FILE.broken-N, with its -wal and -shm),
    // logged, and the store starts empty. A file that can be read but not written (a full disk,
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

    // Writes every change since the last flush in one transaction, then trims the log. False on
    // failure (logged once for a run of failures of one kind); the changes are then kept in
    // memory for the next flush.
    bool flush();
    const std::string& path() const { return path_; }

  private:
    struct Db;
    void set(std::string_view key, Value value);
    // Opens the file for writing (moving a broken one aside) and reads it into `values`; the
    // reason on failure.
    std::optional<std::string> open_write_side(std::map<std::string, Value, std::less<>>& values);
    bool failed(const std::string& reason);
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
};

}  // namespace plat
