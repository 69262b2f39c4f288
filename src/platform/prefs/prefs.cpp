#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/device/log.h"
#include "platform/device/regular_file.h"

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
// The log is copied back into the file once it holds this many pages (a few saves), by the
// commit that crosses it and without waiting on any reader; a save is one durable commit.
constexpr const char* kAutoCheckpoint = "PRAGMA wal_autocheckpoint=12";
// Opening a file another process holds waits this long (at the start, and for the last write
// at the end); a save point never waits.
constexpr int kBusyTimeoutMs = 2000;
// The background writer's wait for a file held by another program, per try, and how long it
// goes on before the player is told.
constexpr int kWriterBusyMs = 200;
constexpr auto kWriterRetry = std::chrono::milliseconds(100);
constexpr auto kHeldTooLong = std::chrono::seconds(2);
// A damaged file's rows are looked up one by one up to this row number past the last one a
// scan reached (rows are numbered in the order keys were first saved).
constexpr int64_t kSalvageProbe = 256;
constexpr int64_t kSalvageProbeMax = 4096;
// First line of the last good copy.
constexpr std::string_view kBackupHeader = "roulette-progress-copy 1";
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

// One row (key, kind, value from column `col`) when it checks out: a text key, a known kind and
// a value that fits it.
bool read_row(sqlite3_stmt* s, int col, std::string& key, Prefs::Value& out) {
    if (sqlite3_column_type(s, col) != SQLITE_TEXT) return false;
    const std::string_view kind = bytes_of(s, col + 1);
    const int type = sqlite3_column_type(s, col + 2);
    if (kind == kKindInt && type == SQLITE_INTEGER &&
        sqlite3_column_int64(s, col + 2) >= std::numeric_limits<int32_t>::min() &&
        sqlite3_column_int64(s, col + 2) <= std::numeric_limits<int32_t>::max()) {
        out = static_cast<int32_t>(sqlite3_column_int64(s, col + 2));
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        out = static_cast<float>(sqlite3_column_double(s, col + 2));
    } else if (kind == kKindString && type == SQLITE_TEXT) {
        out = std::string(bytes_of(s, col + 2));
    } else {
        return false;
    }
    key = bytes_of(s, col);
    return true;
}

// A file of another program can hold views and triggers that call functions with side
// effects; only what this game writes is trusted, and the file's own code never runs.
// A trigger another program adds while the game plays would run inside the game's own saves:
// every statement a trigger or a view would run is refused, so that save fails instead.
void distrust_schema(sqlite3* conn) {
    sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
    sqlite3_db_config(conn, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr));
    sqlite3_set_authorizer(
        conn,
        [](void*, int, const char*, const char*, const char*, const char* inner) {
            return inner ? SQLITE_DENY : SQLITE_OK;
        },
        nullptr);
}

// Why the file could not be used, and whether moving it aside would help.
struct OpenError {
    std::string reason;
    bool broken = false;   // the file is not a prefs database (as opposed to not reachable)
    bool foreign = false;  // a sound prefs table, with objects beside it this game did not make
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
    bool stale = false;  // a write failed: the statements are prepared again before the next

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
    distrust_schema(db.conn);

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
        if (!db.run(kAutoCheckpoint)) return db.error("checkpoint size");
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
            return OpenError{"schema: the file holds more than the prefs table", true, true};
    }

    int skipped = 0;
    if (!db.run(kSelectAll, [&](sqlite3_stmt* s) {
            std::string key;
            Value value;
            if (read_row(s, 0, key, value))
                values[std::move(key)] = std::move(value);
            else
                ++skipped;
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

// ---------------------------------------------------------------- the last good copy
//
// One line a value: "HASH KIND KEY VALUE", the key and the value with every byte below 0x21,
// 0x7f and "\" written as \xHH, and HASH the FNV-1a of the rest of the line in 8 hex digits,
// so that a damaged line is known and only it is lost.

uint32_t fnv1a(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x21 || c == 0x7f || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
        auto [p, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16);
        if (ec != std::errc() || p != text.data() + i + 4) return std::nullopt;
        out += static_cast<char>(value);
        i += 3;
    }
    return out;
}

std::string backup_text(const std::map<std::string, Prefs::Value, std::less<>>& values) {
    std::string out(kBackupHeader);
    out += '\n';
    for (const auto& [key, value] : values) {
        std::string body;
        if (auto* i = std::get_if<int32_t>(&value)) {
            body = std::string(kKindInt) + " " + escaped(key) + " " + std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&value)) {
            char buf[32];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *f);
            body = std::string(kKindFloat) + " " + escaped(key) + " " +
                   std::string(buf, ec == std::errc() ? end : buf);
        } else {
            body = std::string(kKindString) + " " + escaped(key) + " " +
                   escaped(std::get<std::string>(value));
        }
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08x ", fnv1a(body));
        out += hash + body + '\n';
    }
    return out;
}

// Every line of the copy that checks out; `bad` counts those that do not.
std::map<std::string, Prefs::Value, std::less<>> read_backup(const std::string& file, int& bad) {
    std::map<std::string, Prefs::Value, std::less<>> values;
    bad = 0;
    const int fd = open_regular_file(file, O_RDONLY);
    if (fd < 0) return values;
    std::string text;
    char buf[8192];
    // A copy is a few kilobytes; one far larger is not ours and is not read to the end.
    for (ssize_t n; text.size() < (4u << 20) && (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    std::string_view rest(text);
    bool first = true;
    while (!rest.empty()) {
        const size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        if (first) {
            first = false;
            if (line == kBackupHeader) continue;
        }
        if (line.empty()) continue;
        auto fail = [&] { ++bad; };
        if (line.size() < 10 || line[8] != ' ') {
            fail();
            continue;
        }
        uint32_t hash = 0;
        auto [hp, hec] = std::from_chars(line.data(), line.data() + 8, hash, 16);
        const std::string_view body = line.substr(9);
        if (hec != std::errc() || hp != line.data() + 8 || hash != fnv1a(body)) {
            fail();
            continue;
        }
        const size_t s1 = body.find(' ');
        const size_t s2 = s1 == std::string_view::npos ? s1 : body.find(' ', s1 + 1);
        if (s2 == std::string_view::npos) {
            fail();
            continue;
        }
        const std::string_view kind = body.substr(0, s1);
        const auto key = unescaped(body.substr(s1 + 1, s2 - s1 - 1));
        const std::string_view raw = body.substr(s2 + 1);
        if (!key || key->empty()) {
            fail();
            continue;
        }
        if (kind == kKindInt) {
            int32_t v = 0;
            auto [p, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            if (ec != std::errc() || p != raw.data() + raw.size()) {
                fail();
                continue;
            }
            values[*key] = v;
        } else if (kind == kKindFloat) {
            float v = 0;
            auto [p, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            if (ec != std::errc() || p != raw.data() + raw.size() || std::isnan(v)) {
                fail();
                continue;
            }
            values[*key] = v;
        } else if (kind == kKindString) {
            auto v = unescaped(raw);
            if (!v) {
                fail();
                continue;
            }
            values[*key] = std::move(*v);
        } else {
            fail();
        }
    }
    return values;
}

// Every row of a file that does not open cleanly that still checks out: a scan as far as it
// gets, then each row looked up by its number, so that a damaged page loses only its own rows.
// The file is only read (nothing it holds runs), with its log when that can be had.
std::map<std::string, Prefs::Value, std::less<>> read_damaged(const std::string& path, int& bad) {
    std::map<std::string, Prefs::Value, std::less<>> values;
    bad = 0;
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3* conn = nullptr;
        if (sqlite3_open_v2((file_uri(path) + mode).c_str(), &conn,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(conn);
            continue;
        }
        distrust_schema(conn);
        sqlite3_busy_timeout(conn, kBusyTimeoutMs);
        sqlite3_exec(conn, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
        int64_t last = 0;
        auto take = [&](sqlite3_stmt* s, int col) {
            std::string key;
            Prefs::Value value;
            if (read_row(s, col, key, value))
                values.try_emplace(std::move(key), std::move(value));
            else
                ++bad;
        };
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(conn, "SELECT rowid, key, kind, value FROM prefs", -1, &s,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                last = std::max<int64_t>(last, sqlite3_column_int64(s, 0));
                take(s, 1);
            }
        }
        sqlite3_finalize(s);
        s = nullptr;
        if (sqlite3_prepare_v2(conn, "SELECT key, kind, value FROM prefs WHERE rowid = ?1", -1, &s,
                               nullptr) == SQLITE_OK) {
            const int64_t end = std::min(last + kSalvageProbe, kSalvageProbeMax);
            for (int64_t id = 1; id <= end; ++id) {
                sqlite3_bind_int64(s, 1, id);
                if (sqlite3_step(s) == SQLITE_ROW) take(s, 0);
                sqlite3_reset(s);
            }
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(conn);
        if (!values.empty()) break;
    }
    return values;
}

// Writes `text` to `file` so that a reader finds either the old copy or the new one whole.
bool write_atomically(const std::string& file, const std::string& text) {
    const std::string temp = file + ".new";
    ::unlink(temp.c_str());
    const int fd = open_regular_file(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The player's words for why a save did not land.
std::string plain_reason(const std::string& reason, int rc) {
    const int primary = rc & 0xff;
    auto has = [&](const char* part) { return reason.find(part) != std::string::npos; };
    if (primary == SQLITE_FULL || has("full")) return "the disk is full";
    if (has("removed")) return "the save file was removed";
    if (has("folder")) return "the save file is a folder";
    if (has("regular file")) return "the save file is not a regular file";
    if (primary == SQLITE_READONLY || has("read-only") || has("readonly"))
        return "the data folder is read-only";
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || has("locked"))
        return "another program holds the save file";
    if (primary == SQLITE_CANTOPEN || has("unable to open"))
        return "the save file cannot be opened";
    if (primary == SQLITE_IOERR || has("disk I/O")) return "the disk cannot be written";
    return "the save file cannot be written";
}

}  // namespace

// The background writer: the last good copy after each save, and the changes of a save that
// found the file held by another program, tried again until they land.
struct Prefs::Writer {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::mutex db;                 // the connection, between this thread and flush()
    Changes queued;                // changes waiting for a held file
    bool busy = false;             // a batch of `queued` is being written
    bool copying = false;          // the last good copy is being written
    std::optional<Values> backup;  // a copy to write once `queued` has landed
    std::string problem;           // as save_problem()
    bool stop = false;
    std::thread thread;
};

std::string Prefs::save_problem() const {
    if (!writer_) return {};
    std::lock_guard lock(writer_->mutex);
    return writer_->problem;
}

void Prefs::set_problem(std::string problem) {
    if (!writer_) return;
    std::lock_guard lock(writer_->mutex);
    writer_->problem = std::move(problem);
}

std::string Prefs::take_recovery_note() {
    return std::exchange(recovery_note_, std::string());
}

bool Prefs::wait_written(double seconds) {
    if (!writer_) return true;
    std::unique_lock lock(writer_->mutex);
    return writer_->wake.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        return writer_->queued.empty() && !writer_->busy && !writer_->backup &&
               !writer_->copying;
    });
}

void Prefs::write_backup(const Values& values) {
    if (!write_atomically(backup_path(path_), backup_text(values)) && log_)
        log_->error("prefs: cannot write the copy " + backup_path(path_));
}

void Prefs::writer_loop() {
    Writer& w = *writer_;
    std::chrono::steady_clock::time_point held_since{};
    bool held = false;
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.wake.wait(lock, [&] { return w.stop || !w.queued.empty() || w.backup; });
        if (!w.queued.empty()) {
            Changes batch = std::move(w.queued);
            w.queued.clear();
            w.busy = true;
            const bool last = w.stop;
            lock.unlock();
            std::string why;
            int rc;
            {
                std::lock_guard db(w.db);
                sqlite3_busy_timeout(db_->conn, last ? kBusyTimeoutMs : kWriterBusyMs);
                rc = commit(batch, why);
                sqlite3_busy_timeout(db_->conn, 0);
            }
            lock.lock();
            w.busy = false;
            if (rc == SQLITE_OK) {
                held = false;
                w.problem.clear();
                if (log_) log_->write("prefs: the held save reached " + path_);
            } else {
                // Changes made since stay the newer ones.
                for (auto& [key, change] : batch) w.queued.try_emplace(key, std::move(change));
                if (!held) held_since = std::chrono::steady_clock::now();
                held = true;
                if (std::chrono::steady_clock::now() - held_since >= kHeldTooLong)
                    w.problem = plain_reason(why, rc);
                if (last) {
                    if (log_)
                        log_->error("prefs: " + std::to_string(w.queued.size()) +
                                    " changes not saved, " + path_ + " is still held (" + why +
                                    ")");
                    w.queued.clear();
                    w.backup.reset();
                    w.wake.notify_all();
                    return;
                }
                w.wake.wait_for(lock, kWriterRetry, [&] { return w.stop; });
            }
            w.wake.notify_all();
            continue;
        }
        if (w.backup) {
            Values copy = std::move(*w.backup);
            w.backup.reset();
            w.copying = true;
            lock.unlock();
            write_backup(copy);
            lock.lock();
            w.copying = false;
            w.wake.notify_all();
            continue;
        }
        if (w.stop) return;
    }
}

Prefs::Values Prefs::salvage(const std::string& reason, bool foreign) {
    int bad_rows = 0, bad_lines = 0;
    Values from_file = read_damaged(path_, bad_rows);
    Values values = read_backup(backup_path(path_), bad_lines);
    const size_t in_copy = values.size();
    size_t from_copy = 0;
    for (auto& [key, value] : values)
        if (!from_file.count(key)) ++from_copy;
    for (auto& [key, value] : from_file) values[key] = value;
    const std::string moved = move_aside(path_);
    if (moved.empty()) return {};
    if (log_) {
        std::string line = "prefs: " + path_ + " is unreadable (" + reason + "); moved to " +
                           moved + "; " + std::to_string(from_file.size()) +
                           " values read back from it";
        if (bad_rows) line += " (" + std::to_string(bad_rows) + " rows did not check out)";
        line += ", " + std::to_string(from_copy) + " from the last good copy (" +
                std::to_string(in_copy) + " values, " + std::to_string(bad_lines) +
                " damaged lines)";
        if (values.empty()) line += ", starting empty";
        log_->error(line);
    }
    if (foreign && from_copy == 0)
        recovery_note_ = "Your save held things this game did not make; they were set aside";
    else if (values.empty())
        recovery_note_ = "Your save was damaged and could not be read; starting afresh";
    else
        recovery_note_ = "Your save was damaged: " + std::to_string(from_file.size()) +
                         " values read back, " + std::to_string(from_copy) +
                         " from the last good copy";
    return values;
}

std::optional<std::string> Prefs::open_write_side(
    std::map<std::string, Value, std::less<>>& values) {
    std::string what;
    if (!in_memory(path_) && !regular_or_absent(path_, &what))
        return "the save file is " + what + ", not a regular file";
    auto db = std::make_unique<Db>();
    auto failed = db->open(path_, OpenMode::Write, log_, values);
    std::optional<Values> salvaged;
    if (failed && failed->broken && !in_memory(path_)) {
        db.reset();
        values.clear();
        salvaged = salvage(failed->reason, failed->foreign);
        if (!std::filesystem::exists(path_)) {
            db = std::make_unique<Db>();
            failed = db->open(path_, OpenMode::Write, log_, values);
        } else {
            broken_ = true;
            return "unreadable (" + failed->reason + ") and could not be moved aside";
        }
    }
    if (failed) {
        values.clear();
        return failed->reason;
    }
    sqlite3_busy_timeout(db->conn, 0);
    db_ = std::move(db);
    struct stat st {};
    if (!in_memory(path_) && ::stat(path_.c_str(), &st) == 0) {
        file_dev_ = st.st_dev;
        file_ino_ = st.st_ino;
    }
    if (salvaged) {
        // The session's own changes, if any, stay the newer ones.
        for (auto& [key, value] : *salvaged) {
            values.try_emplace(key, value);
            values_.try_emplace(key, value);
            pending_.try_emplace(key, value);
        }
    }
    return std::nullopt;
}

bool Prefs::file_lost() const {
    if (in_memory(path_) || !db_) return false;
    struct stat st {};
    return ::stat(path_.c_str(), &st) != 0 || st.st_dev != file_dev_ || st.st_ino != file_ino_;
}

Prefs::Prefs(std::string path, Log* log) : path_(std::move(path)), log_(log) {
    if (!in_memory(path_)) {
        writer_ = std::make_unique<Writer>();
        writer_->thread = std::thread([this] { writer_loop(); });
    }
    auto failed = open_write_side(values_);
    if (!failed) {
        // A file rebuilt from what a damaged one gave back is written at once: the damaged one
        // is no longer in its place for the next start to read.
        if (!pending_.empty()) flush();
        return;
    }
    set_problem(plain_reason(*failed, 0));
    if (failed->find("not a regular file") != std::string::npos) broken_ = true;
    if (!broken_ && !in_memory(path_) && unwritable_format(path_)) {
        // Never writable again, whatever the disk does: what can be read is kept, the file
        // moved aside, and the values saved to a new one at once.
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
                set_problem({});
                flush();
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

Prefs::~Prefs() {
    if (!writer_) return;
    {
        std::lock_guard lock(writer_->mutex);
        writer_->stop = true;
    }
    writer_->wake.notify_all();
    writer_->thread.join();
}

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
    // A file unusable from the start keeps the reason it was found with.
    if (db_ || save_problem().empty()) set_problem(plain_reason(reason, 0));
    return false;
}

int Prefs::commit(const Changes& changes, std::string& why) {
    sqlite3* conn = db_->conn;
    auto fail = [&](std::string_view what) {
        const int rc = sqlite3_extended_errcode(conn);
        why = std::string(what) + ": " + sqlite3_errmsg(conn);
        if (!sqlite3_get_autocommit(conn)) db_->run("ROLLBACK");
        db_->stale = true;
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    };
    if (!db_->run("BEGIN IMMEDIATE")) return fail("begin");
    if (db_->stale) {
        // A read of the schema inside the transaction loads the file's present one first.
        db_->run(kCountObjects, [](sqlite3_stmt*) {});
        sqlite3_finalize(db_->upsert);
        sqlite3_finalize(db_->erase);
        db_->upsert = db_->erase = nullptr;
        if (sqlite3_prepare_v2(conn, kUpsert, -1, &db_->upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(conn, kDelete, -1, &db_->erase, nullptr) != SQLITE_OK)
            return fail("prepare");
        db_->stale = false;
    }
    for (auto& [key, change] : changes) {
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
    return SQLITE_OK;
}

bool Prefs::flush() {
    if (pending_.empty()) return true;
    if (writer_) {
        // A held file is the writer's until its changes land; these join them.
        std::lock_guard lock(writer_->mutex);
        if (!writer_->queued.empty() || writer_->busy) {
            for (auto& [key, change] : pending_) writer_->queued.insert_or_assign(key, change);
            writer_->backup = values_;
            pending_.clear();
            writer_->wake.notify_all();
            return true;
        }
    }
    if (file_lost()) {
        // The folder was removed or the file replaced while playing: commits would land in a
        // file no start will read. Everything held is written to the path again.
        if (log_)
            log_->error("prefs: " + path_ +
                        " was removed or replaced while playing; saving "
                        "everything to it again");
        {
            std::unique_lock db(writer_->db);
            db_.reset();
        }
        retry_ = true;
        for (auto& [key, value] : values_) pending_.insert_or_assign(key, value);
    }
    if (!db_ && retry_) {
        std::map<std::string, Value, std::less<>> stored;
        if (auto why = open_write_side(stored)) {
            if (broken_) retry_ = false;
            return failed((last_failure_.empty() && file_dev_ ? "removed: " : "reopen: ") + *why);
        }
    }
    if (!db_) return failed("no usable file");

    std::unique_lock<std::mutex> db;
    if (writer_) db = std::unique_lock(writer_->db);
    std::string why;
    const int rc = commit(pending_, why);
    db = {};
    const int primary = rc & 0xff;
    if (writer_ && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)) {
        // Another program holds the file (a second connection in a write, a tool browsing it
        // with a lock): the frame goes on and the writer keeps trying.
        if (log_ && last_failure_ != "held")
            log_->write("prefs: " + path_ + " is held by another program (" + why +
                        "); saving in the background");
        last_failure_ = "held";
        std::lock_guard lock(writer_->mutex);
        for (auto& [key, change] : pending_) writer_->queued.insert_or_assign(key, change);
        writer_->backup = values_;
        pending_.clear();
        writer_->wake.notify_all();
        return true;
    }
    if (rc != SQLITE_OK) return failed(why);
    pending_.clear();
    if (writer_) {
        std::lock_guard lock(writer_->mutex);
        writer_->problem.clear();
        writer_->backup = values_;
        writer_->wake.notify_all();
    }
    if (!last_failure_.empty() && last_failure_ != "held" && log_)
        log_->write("prefs: saving to " + path_ + " works again");
    last_failure_.clear();
    return true;
}

}  // namespace plat
