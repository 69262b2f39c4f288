/*
 * Puts a thin layer between SQLite and its default VFS so that tests can make writes fail on
 * demand. Install() registers the layer, after which Open wraps each file the base VFS opens and
 * hands SQLite a method table that forwards to the base. Methods that change a file ask refusal()
 * first, which checks the fault and path fragment last given to Set(). Because that check runs on
 * every call, a fault reaches files that are already open and ends as soon as it is cleared.
 */
#include "fault_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace fault_vfs {
namespace {

// Guards g_fault and g_fragment together; the counters are atomic because Write bumps them outside
// this lock.
std::mutex g_mutex;
Fault g_fault = Fault::None;
std::string g_fragment;
std::atomic<long> g_writes{0}, g_refused{0};
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

// Our file: the io methods first, then the base VFS's file in the rest of the space.
struct File {
    // Must stay first: SQLite passes a sqlite3_file pointer, which of() casts straight back to
    // File.
    sqlite3_file head;
    // A pointer because SQLite supplies raw memory and no constructor runs; Open allocates the
    // string and Close deletes it.
    std::string* path;
    sqlite3_file* base() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// The code a write of this file fails with now, or SQLITE_OK.
int refusal(const File* f) {
    std::lock_guard lock(g_mutex);
    if (g_fault == Fault::None) return SQLITE_OK;
    // Matches anywhere in the path, so a folder as fragment also covers the log and journal files
    // beside the database.
    if (!g_fragment.empty() && f->path->find(g_fragment) == std::string::npos) return SQLITE_OK;
    switch (g_fault) {
        case Fault::Full:
            return SQLITE_FULL;
        case Fault::ReadOnly:
            return SQLITE_READONLY;
        default:
            return SQLITE_IOERR_WRITE;
    }
}

File* of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}
sqlite3_file* base(sqlite3_file* f) {
    return of(f)->base();
}

int Close(sqlite3_file* f) {
    const int rc = base(f)->pMethods ? base(f)->pMethods->xClose(base(f)) : SQLITE_OK;
    delete of(f)->path;
    return rc;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return base(f)->pMethods->xRead(base(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (int rc = refusal(of(f))) {
        ++g_refused;
        return rc;
    }
    ++g_writes;
    return base(f)->pMethods->xWrite(base(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = refusal(of(f))) return rc;
    return base(f)->pMethods->xTruncate(base(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    // Any refusal becomes the sync error, so a Full fault gives SQLITE_FULL from Write but
    // SQLITE_IOERR_FSYNC here.
    if (refusal(of(f))) return SQLITE_IOERR_FSYNC;
    return base(f)->pMethods->xSync(base(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return base(f)->pMethods->xFileSize(base(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return base(f)->pMethods->xLock(base(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return base(f)->pMethods->xUnlock(base(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return base(f)->pMethods->xCheckReservedLock(base(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return base(f)->pMethods->xFileControl(base(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return base(f)->pMethods->xSectorSize(base(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return base(f)->pMethods->xDeviceCharacteristics(base(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // Growing the index file needs space like any write.
    if (extend && refusal(of(f))) return SQLITE_IOERR_SHMSIZE;
    return base(f)->pMethods->xShmMap(base(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return base(f)->pMethods->xShmLock(base(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    base(f)->pMethods->xShmBarrier(base(f));
}
int ShmUnmap(sqlite3_file* f, int remove) {
    return base(f)->pMethods->xShmUnmap(base(f), remove);
}
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return base(f)->pMethods->xFetch(base(f), off, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return base(f)->pMethods->xUnfetch(base(f), off, p);
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    File* file = of(f);
    // SQLite calls xClose only when pMethods is set, so a failed open never reaches Close with
    // path unset.
    file->head.pMethods = nullptr;
    const int rc = g_base->xOpen(g_base, name, file->base(), flags, out_flags);
    if (rc != SQLITE_OK) return rc;
    // SQLite passes a null name for temporary files; stored as "", it matches only an empty
    // fragment.
    file->path = new std::string(name ? name : "");
    file->head.pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Looked up before registering, since afterwards the default would be this VFS and Open
        // would call itself.
        g_base = sqlite3_vfs_find(nullptr);
        g_vfs = *g_base;
        g_vfs.iVersion = std::min(g_base->iVersion, 3);
        // SQLite allocates this many bytes per open file: File, then the base's own file where
        // base() expects it.
        g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_base->szOsFile;
        g_vfs.zName = "fault";
        g_vfs.pAppData = nullptr;
        g_vfs.xOpen = Open;
        // Everything else (delete, access, full path, randomness, time) is the base's own.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

void Set(Fault fault, std::string fragment) {
    std::lock_guard lock(g_mutex);
    g_fault = fault;
    g_fragment = std::move(fragment);
}

// Counts writes handed to the base, whatever it returns; truncations and syncs are not counted.
long Writes() {
    return g_writes.load();
}
long Refused() {
    return g_refused.load();
}

}  // namespace fault_vfs
