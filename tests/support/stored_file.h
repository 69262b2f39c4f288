#pragma once
// Reading the saved progress file from a test, as the next start or another program would,
// while the game beside it keeps its own connection open and checkpoints the log after each
// flush.
//
// A test reads through this and never through a second plat::Prefs: a Prefs is a writer (it
// creates a missing file, moves a damaged one aside, and when it cannot have the write side it
// falls back to reading the main file without its log), so a read through it can change the
// file or come back stale without a word.

#include <map>
#include <optional>
#include <string>

namespace support {

struct StoredRow {
    std::string kind;   // "int", "float" or "string"
    std::string value;  // as SQLite prints it: "5000", "0.899999976158142", the text itself
};

// Every row of the file, read in one transaction through a connection that waits while the
// game holds a lock. A missing file holds no rows. Any other failure to read fails the test
// with SQLite's reason, so that a read that could not be made is never taken for a lost save.
std::map<std::string, StoredRow> StoredRows(const std::string& file);
// The row of one key, if the file holds it (failures as above).
std::optional<StoredRow> StoredRowOf(const std::string& file, const std::string& key);

}  // namespace support
