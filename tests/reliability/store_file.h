#pragma once
// Reading and writing progress.db straight, as another program (or a hand) would.

#include <sqlite3.h>

#include <optional>
#include <string>

namespace reliability {

struct StoredFile {
    std::string check;                 // PRAGMA integrity_check's first line; "ok" when whole
    std::optional<std::string> coins;  // "TotalCoins", when there is such a row
};

inline StoredFile ReadStoredFile(const std::string& path) {
    StoredFile f;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        f.check = sqlite3_errmsg(db);
        sqlite3_close(db);
        return f;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        f.check = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'TotalCoins'", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        f.coins = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return f;
}

// Runs statements on the file; false with the reason in `error`.
inline bool ExecOnFile(const std::string& path, const std::string& sql,
                       std::string* error = nullptr) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : "error";
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

}  // namespace reliability
