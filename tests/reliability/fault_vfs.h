#pragma once
// A SQLite VFS for tests that lets writes fail the way a full or failing disk makes them fail.
//
// Install() puts it in front of the default VFS for the whole process; with no fault set it
// only passes calls on. While a fault is set, every write, truncation, sync and growth of the
// shared-memory index of a file whose name contains the fragment fails with the fault's code;
// reads keep working, as they do on a full disk.

#include <string>

namespace fault_vfs {

enum class Fault {
    None,
    Full,      // SQLITE_FULL: no space left on the device
    IoError,   // SQLITE_IOERR_WRITE: the device reports an I/O error
    ReadOnly,  // SQLITE_READONLY: the file system turned read-only under open files
};

// Registers the VFS as the default (once; later calls do nothing).
void Install();
// Sets the fault for files whose path contains `fragment` ("" matches every file).
void Set(Fault fault, std::string fragment = "");
// Writes that reached the disk (or were refused) since Install().
long Writes();
long Refused();

// Sets a fault for the life of the object.
struct Scoped {
    explicit Scoped(Fault fault, std::string fragment = "") { Set(fault, std::move(fragment)); }
    ~Scoped() { Set(Fault::None); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

}  // namespace fault_vfs
