#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/device/log.h"

namespace plat {
namespace {

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindString = "string";

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
    "('int','float','string')), value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kTableColumns =
    "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid";
constexpr const char* kCountObjects = "SELECT count(*) FROM sqlite_master";
// Objects of the file other than the table and its key's index: a trigger or a view would run
// with every flush, so a file holding one is not ours.
constexpr const char* kCountForeignObjects =
    "SELECT count(*) FROM sqlite_master WHERE NOT ((type = 'table' AND name = 'prefs') OR "
    "(type = 'index' AND name = 'sqlite_autoindex_prefs_1' AND tbl_name = 'prefs'))";
// After a checkpoint the log is cut back to this size, however many saves a session makes.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=65536";
// A connection busy in another process (a second copy of the game) gets this long to finish.
constexpr int kBusyTimeoutMs = 2000;
// Sidecar files of the database that go with it when it is moved aside.
constexpr const char* kSidecars[] = {"", "-wal", "-shm", "-journal"};

std::string_view bytes_of(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(s, col)))
             : std::string_view();
}

void bind_text(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Why the file could not be used, and whether moving it aside would help.
struct OpenError {
    std::string reason;
    bool broken = false;  // the file is not a prefs database (as opposed to not reachable)
};

// The file itself is at fault (as opposed to the disk, the folder or a lock): it is not a
// database, or a damaged one, or one of a format this SQLite cannot read ("unsupported file
// format" comes as a plain error).
bool is_broken_code(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA;
}

}  // namespace

// How a connection reads the file.
enum class OpenMode {
    // Read and write in WAL mode; a new file gets the table.
    Write,
    // Read only what is stored, when the write side cannot be had (a full disk, a read-only
    // folder): exclusive locking keeps the log's index in memory, so no -shm file is needed.
    Snapshot,
    // Last resort of a read: the main file alone, as it is (a log that cannot be read is left).
    Immutable,
};

struct Prefs::Db {
    sqlite3* conn = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;

    ~Db() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        sqlite3_close_v2(conn);
    }

    OpenError error(std::string_view what) const {
        const int rc = sqlite3_extended_errcode(conn);
        return {std::string(what) + ": " + sqlite3_errmsg(conn), is_broken_code(rc)};
    }

    // Runs a fixed statement (no parameters) to its end; each result row goes to on_row.
    template <typename F>
    bool run(const char* sql, F&& on_row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(conn, sql, -1, &s, nullptr) != SQLITE_OK) return false;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) on_row(s);
        sqlite3_finalize(s);
        return rc == SQLITE_DONE;
    }
    bool run(const char* sql) {
        return run(sql, [](sqlite3_stmt*) {});
    }
    int count(const char* sql) {
        int n = -1;
        if (!run(sql, [&](sqlite3_stmt* s) { n = sqlite3_column_int(s, 0); })) return -1;
        return n;
    }

    // Opens the file, checks that it is a prefs store (creating the table in a new file when
    // writing) and reads every stored value into `values`.
    std::optional<OpenError> open(const std::string& path, OpenMode mode, Log* log,
                                  std::map<std::string, Value, std::less<>>& values);
};

namespace {

// A file name as a "file:" address: every byte but the plain ones percent-encoded, so that
// "?", "#" and "%" in a folder name stay part of the name.
std::string file_uri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::optional<OpenError> Prefs::Db::open(const std::string& path, OpenMode mode, Log* log,
                                         std::map<std::string, Value, std::less<>>& values) {
    Db& db = *this;
    int rc;
    if (mode == OpenMode::Immutable) {
        rc = sqlite3_open_v2((file_uri(path) + "?immutable=1").c_str(), &db.conn,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        const int flags = mode == OpenMode::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                  : SQLITE_OPEN_READWRITE;
        rc = sqlite3_open_v2(path.c_str(), &db.conn, flags, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (!db.conn) return OpenError{"out of memory", false};
        return db.error("open");
    }
    sqlite3_extended_result_codes(db.conn, 1);
    sqlite3_busy_timeout(db.conn, kBusyTimeoutMs);

    if (mode == OpenMode::Write) {
        // Write-ahead log with synchronous=FULL: a commit returns only after its frames are
        // fsynced to the log, so a flushed value survives a kill or a power cut right after
        // flush(), and a crash mid-commit leaves the previous state whole (an unfinished log
        // tail is ignored on the next open). It also makes a flush a single fsync of one
        // appended file, where the rollback journal needs several. ":memory:" answers "memory"
        // and stays in memory.
        if (!db.run("PRAGMA journal_mode=WAL")) return db.error("journal mode");
        if (!db.run("PRAGMA synchronous=FULL")) return db.error("synchronous");
        if (!db.run(kJournalSizeLimit)) return db.error("journal size");
    } else if (mode == OpenMode::Snapshot) {
        if (!db.run("PRAGMA locking_mode=EXCLUSIVE")) return db.error("locking mode");
    }

    // The full check, not the quick one: it also compares the key index with the table, and a
    // file whose index names another row would take a write of one key into another's row.
    std::string check;
    if (!db.run("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
            if (check.empty()) check = bytes_of(s, 0);
        }))
        return db.error("integrity check");
    if (check != "ok") return OpenError{"integrity check: " + check, true};

    struct Column {
        std::string name, type;
        int not_null, pk;
    };
    std::vector<Column> columns;
    if (!db.run(kTableColumns, [&](sqlite3_stmt* s) {
            columns.push_back({std::string(bytes_of(s, 0)), std::string(bytes_of(s, 1)),
                               sqlite3_column_int(s, 2), sqlite3_column_int(s, 3)});
        }))
        return db.error("schema");
    if (columns.empty()) {
        const int objects = db.count(kCountObjects);
        if (objects < 0) return db.error("schema");
        // Another program's database at our path is not ours to add to.
        if (objects != 0) return OpenError{"schema: no prefs table", true};
        // An empty file read without writing is an empty store.
        if (mode != OpenMode::Write) return std::nullopt;
        if (!db.run(kCreateTable)) return db.error("create table");
    } else {
        const bool ours = columns.size() == 3 && columns[0].name == "key" &&
                          columns[0].type == "TEXT" && columns[0].pk == 1 &&
                          columns[1].name == "kind" && columns[1].type == "TEXT" &&
                          columns[1].not_null == 1 && columns[2].name == "value" &&
                          columns[2].type.empty() && columns[2].not_null == 1;
        if (!ours) return OpenError{"schema: prefs table has other columns", true};
        const int foreign = db.count(kCountForeignObjects);
        if (foreign < 0) return db.error("schema");
        if (foreign != 0)
            return OpenError{"schema: the file holds more than the prefs table", true};
    }

    int skipped = 0;
    if (!db.run(kSelectAll, [&](sqlite3_stmt* s) {
            const std::string_view kind = bytes_of(s, 1);
            const int type = sqlite3_column_type(s, 2);
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
                ++skipped;
            } else if (kind == kKindInt && type == SQLITE_INTEGER &&
                       sqlite3_column_int64(s, 2) >= std::numeric_limits<int32_t>::min() &&
                       sqlite3_column_int64(s, 2) <= std::numeric_limits<int32_t>::max()) {
                values[std::string(bytes_of(s, 0))] =
                    static_cast<int32_t>(sqlite3_column_int64(s, 2));
            } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                values[std::string(bytes_of(s, 0))] =
                    static_cast<float>(sqlite3_column_double(s, 2));
            } else if (kind == kKindString && type == SQLITE_TEXT) {
                values[std::string(bytes_of(s, 0))] = std::string(bytes_of(s, 2));
            } else {
                ++skipped;
            }
        }))
        return db.error("read");
    if (skipped != 0 && log)
        log->error("prefs: skipped " + std::to_string(skipped) + " unreadable entries in " + path);

    if (mode != OpenMode::Write) return std::nullopt;
    // SQLite opens a file it may not write (no permission, a read-only disk, a later format)
    // read-only without a word, known once it has been read; such a file is no write side.
    if (sqlite3_db_readonly(db.conn, "main") == 1) {
        values.clear();
        return OpenError{"the file opens read-only", false};
    }
    if (sqlite3_prepare_v2(db.conn, kUpsert, -1, &db.upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db.conn, kDelete, -1, &db.erase, nullptr) != SQLITE_OK)
        return db.error("prepare");
    return std::nullopt;
}

namespace {

bool in_memory(const std::string& path) {
    return path.empty() || path == ":memory:";
}

// Moves the file (and its sidecars) to FILE.broken-N with the first free N. Returns the new
// name, or "" when nothing could be moved.
std::string move_aside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target;
    for (int n = 1; n < 10000; ++n) {
        target = path + ".broken-" + std::to_string(n);
        bool taken = false;
        for (const char* side : kSidecars) taken = taken || fs::exists(target + side, ec);
        if (!taken) break;
    }
    fs::rename(path, target, ec);
    if (ec) return "";
    for (const char* side : kSidecars) {
        if (*side == '\0') continue;
        if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
    }
    return target;
}

// Bytes 18 and 19 of a database header are the format versions it is written and read with
// (1 rollback journal, 2 write-ahead log). A larger one names a format this SQLite opens
// read-only: in a file of ours, a damaged header.
bool unwritable_format(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header)) return false;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    return static_cast<unsigned char>(header[18]) > 2 || static_cast<unsigned char>(header[19]) > 2;
}

}  // namespace

std::optional<std::string> Prefs::open_write_side(
    std::map<std::string, Value, std::less<>>& values) {
    auto db = std::make_unique<Db>();
    auto failed = db->open(path_, OpenMode::Write, log_, values);
    if (failed && failed->broken && !in_memory(path_)) {
        db.reset();
        values.clear();
        const std::string moved = move_aside(path_);
        if (moved.empty()) {
            broken_ = true;
            return "unreadable (" + failed->reason + ") and could not be moved aside";
        }
        if (log_)
            log_->error("prefs: " + path_ + " is unreadable (" + failed->reason + "); moved to " +
                        moved + ", starting empty");
        db = std::make_unique<Db>();
        failed = db->open(path_, OpenMode::Write, log_, values);
    }
    if (failed) {
        values.clear();
        return failed->reason;
    }
    db_ = std::move(db);
    return std::nullopt;
}

Prefs::Prefs(std::string path, Log* log) : path_(std::move(path)), log_(log) {
    auto failed = open_write_side(values_);
    if (!failed) return;
    if (!broken_ && !in_memory(path_) && unwritable_format(path_)) {
        // Never writable again, whatever the disk does: what can be read is kept, the file
        // moved aside, and the values saved to a new one at the next flush.
        std::map<std::string, Value, std::less<>> kept;
        for (OpenMode mode : {OpenMode::Snapshot, OpenMode::Immutable}) {
            Db snapshot;
            if (!snapshot.open(path_, mode, log_, kept)) break;
            kept.clear();
        }
        const std::string moved = move_aside(path_);
        if (!moved.empty()) {
            if (log_)
                log_->error("prefs: " + path_ + " has a format this game cannot write; " +
                            std::to_string(kept.size()) + " values kept, the file moved to " +
                            moved);
            failed = open_write_side(values_);
            if (!failed) {
                for (auto& [key, value] : kept) {
                    values_[key] = value;
                    pending_.insert_or_assign(key, value);
                }
                return;
            }
        }
    }
    if (broken_ || in_memory(path_)) {
        if (log_)
            log_->error("prefs: cannot use " + path_ + " (" + *failed +
                        "); progress will not be saved");
        return;
    }
    // The file cannot be written now (a full disk, a read-only folder, an I/O error): the
    // session plays on with what it holds, and every save point tries the write side again.
    for (OpenMode mode : {OpenMode::Snapshot, OpenMode::Immutable}) {
        Db snapshot;
        if (!snapshot.open(path_, mode, log_, values_)) {
            retry_ = true;
            break;
        }
        values_.clear();
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!retry_ && fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) > 0) {
        // What is stored could not be read either: it is left as it is, not overwritten by a
        // session that started without it.
        if (log_)
            log_->error("prefs: cannot use " + path_ + " (" + *failed +
                        "); progress will not be saved");
        return;
    }
    retry_ = !fs::is_directory(path_, ec);
    if (log_) {
        if (retry_)
            log_->error("prefs: cannot write " + path_ + " (" + *failed + "); playing on with " +
                        std::to_string(values_.size()) +
                        " stored values, saving is tried again at the next save point");
        else
            log_->error("prefs: cannot use " + path_ + " (" + *failed +
                        "); progress will not be saved");
    }
}

Prefs::~Prefs() = default;

std::optional<Prefs::Value> Prefs::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool Prefs::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<std::string> Prefs::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (auto& [key, value] : values_) out.push_back(key);
    return out;
}

template <typename T>
const T* Prefs::typed(std::string_view key, const char* kind) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    const T* v = std::get_if<T>(&it->second);
    if (!v && log_)
        log_->error("prefs: " + std::string(key) + " is not stored as " + kind +
                    "; reading the default");
    return v;
}

int32_t Prefs::get_int(std::string_view key, int32_t fallback) const {
    const auto* v = typed<int32_t>(key, "an int");
    return v ? *v : fallback;
}

float Prefs::get_float(std::string_view key, float fallback) const {
    const auto* v = typed<float>(key, "a float");
    return v ? *v : fallback;
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
    const auto* v = typed<std::string>(key, "a string");
    return v ? *v : std::string(fallback);
}

void Prefs::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), value).first;
    else
        it->second = value;
    pending_.insert_or_assign(it->first, std::move(value));
}

void Prefs::set_int(std::string_view key, int32_t value) {
    set(key, value);
}

void Prefs::set_float(std::string_view key, float value) {
    // SQLite turns NaN into NULL, which the table refuses: one NaN would fail every later flush.
    if (std::isnan(value)) {
        if (log_) log_->error("prefs: refused NaN for " + std::string(key));
        return;
    }
    set(key, value);
}

void Prefs::set_string(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void Prefs::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    pending_.insert_or_assign(it->first, std::nullopt);
    values_.erase(it);
}

bool Prefs::failed(const std::string& reason) {
    // One line a streak of failures of one kind, not one a save point.
    if (reason != last_failure_ && log_)
        log_->error("prefs: flush of " + path_ + " failed (" + reason + "); " +
                    std::to_string(pending_.size()) + " changes kept");
    last_failure_ = reason;
    return false;
}

bool Prefs::flush() {
    if (pending_.empty()) return true;
    if (!db_ && retry_) {
        std::map<std::string, Value, std::less<>> stored;
        if (auto why = open_write_side(stored)) {
            if (broken_) retry_ = false;
            return failed("reopen: " + *why);
        }
    }
    if (!db_) return failed("no usable file");
    sqlite3* conn = db_->conn;
    auto fail = [&](std::string_view what) {
        const std::string reason = sqlite3_errmsg(conn);
        if (!sqlite3_get_autocommit(conn)) db_->run("ROLLBACK");
        return failed(std::string(what) + ": " + reason);
    };

    if (!db_->run("BEGIN IMMEDIATE")) return fail("begin");
    for (auto& [key, change] : pending_) {
        sqlite3_stmt* s = change ? db_->upsert : db_->erase;
        bind_text(s, 1, key);
        if (change) {
            if (auto* i = std::get_if<int32_t>(&*change)) {
                bind_text(s, 2, kKindInt);
                sqlite3_bind_int(s, 3, *i);
            } else if (auto* f = std::get_if<float>(&*change)) {
                bind_text(s, 2, kKindFloat);
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                bind_text(s, 2, kKindString);
                bind_text(s, 3, std::get<std::string>(*change));
            }
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) return fail(key);
    }
    if (!db_->run("COMMIT")) return fail("commit");
    pending_.clear();
    // Copy the log back into the file and start it over, so it stays a few pages long instead
    // of growing with every save until the disk is full. The commit is durable already; a
    // checkpoint that fails (a busy reader) is done by a later one.
    db_->run("PRAGMA wal_checkpoint(RESTART)");
    if (!last_failure_.empty() && log_) log_->write("prefs: saving to " + path_ + " works again");
    last_failure_.clear();
    return true;
}

}  // namespace plat
