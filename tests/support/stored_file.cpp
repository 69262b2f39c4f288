#include "support/stored_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace support {
namespace {

// Longer than the game's own wait: the game never holds the file that long, so a reader that
// still finds it locked has found a fault.
constexpr int kBusyTimeoutMs = 10000;

std::string text_of(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

}  // namespace

std::map<std::string, StoredRow> StoredRows(const std::string& file) {
    std::map<std::string, StoredRow> rows;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return rows;
    // Read-write, as the game opens it, so the log's index is shared the same way; without
    // create, so a missing file is not made.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr);
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            rows[text_of(s, 0)] = {text_of(s, 1), text_of(s, 2)};
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK)
        ADD_FAILURE() << "cannot read " << file << ": "
                      << (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

std::optional<StoredRow> StoredRowOf(const std::string& file, const std::string& key) {
    auto rows = StoredRows(file);
    auto it = rows.find(key);
    if (it == rows.end()) return std::nullopt;
    return it->second;
}

}  // namespace support
