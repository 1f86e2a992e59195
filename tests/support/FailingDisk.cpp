/*
 * Puts a thin layer between SQLite and its default file system. Opening a file through the layer
 * opens the real one in the same block of memory, and later calls on the file are forwarded to
 * that inner file. Only writes consult the full flag, so reads, locks, syncs and truncation keep
 * working on a full disk. The layer, its method table and the real layer's pointer are shared
 * globals, which is why one instance may live at a time.
 */
#include "tests/support/FailingDisk.h"

#include <cstring>
#include <sqlite3.h>
#include <stdexcept>

namespace bt::test {

namespace {

// Non-null exactly while a FailingDisk lives; the constructor's guard and xOpen both depend on
// that.
sqlite3_vfs* real = nullptr;
sqlite3_vfs layer{};
sqlite3_io_methods methods{};

// Our file: the real one's state follows this header (szOsFile is the real size plus ours).
struct File {
    // Must stay the first member: SQLite hands back a pointer to it, and self casts that to the
    // whole File.
    sqlite3_file base;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

int fullOr(int rc) {
    if (!FailingDisk::full_) return rc;
    ++FailingDisk::refused_;
    return SQLITE_FULL;
}

int xClose(sqlite3_file* f) { return self(f)->inner()->pMethods->xClose(self(f)->inner()); }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return self(f)->inner()->pMethods->xRead(self(f)->inner(), p, n, at); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (FailingDisk::full_) return fullOr(SQLITE_OK);
    return self(f)->inner()->pMethods->xWrite(self(f)->inner(), p, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return self(f)->inner()->pMethods->xTruncate(self(f)->inner(), size); }
int xSync(sqlite3_file* f, int flags) { return self(f)->inner()->pMethods->xSync(self(f)->inner(), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return self(f)->inner()->pMethods->xFileSize(self(f)->inner(), size); }
int xLock(sqlite3_file* f, int level) { return self(f)->inner()->pMethods->xLock(self(f)->inner(), level); }
int xUnlock(sqlite3_file* f, int level) { return self(f)->inner()->pMethods->xUnlock(self(f)->inner(), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return self(f)->inner()->pMethods->xCheckReservedLock(self(f)->inner(), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) { return self(f)->inner()->pMethods->xFileControl(self(f)->inner(), op, arg); }
int xSectorSize(sqlite3_file* f) { return self(f)->inner()->pMethods->xSectorSize(self(f)->inner()); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return self(f)->inner()->pMethods->xDeviceCharacteristics(self(f)->inner());
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return self(f)->inner()->pMethods->xShmMap(self(f)->inner(), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return self(f)->inner()->pMethods->xShmLock(self(f)->inner(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { self(f)->inner()->pMethods->xShmBarrier(self(f)->inner()); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return self(f)->inner()->pMethods->xShmUnmap(self(f)->inner(), deleteFlag); }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = self(f);
    file->base.pMethods = nullptr;
    // The real layer gets its own pointer, not ours, and opens into the memory behind our header.
    const int rc = real->xOpen(real, name, file->inner(), flags, outFlags);
    // Without methods SQLite does not call xClose; with them it always does.
    if (file->inner()->pMethods) file->base.pMethods = &methods;
    return rc;
}

} // namespace

FailingDisk::FailingDisk() {
    if (real) throw std::logic_error("FailingDisk: one at a time");
    full_ = false;
    refused_ = 0;
    // Must run before our layer is registered, since a null name finds whatever is the default at
    // that moment.
    real = sqlite3_vfs_find(nullptr);
    methods = sqlite3_io_methods{};
    methods.iVersion = 2; // shared memory for the write-ahead log; no memory mapping
    methods.xClose = xClose;
    methods.xRead = xRead;
    methods.xWrite = xWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = xSync;
    methods.xFileSize = xFileSize;
    methods.xLock = xLock;
    methods.xUnlock = xUnlock;
    methods.xCheckReservedLock = xCheckReservedLock;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = xSectorSize;
    methods.xDeviceCharacteristics = xDeviceCharacteristics;
    methods.xShmMap = xShmMap;
    methods.xShmLock = xShmLock;
    methods.xShmBarrier = xShmBarrier;
    methods.xShmUnmap = xShmUnmap;
    // Copying keeps the real layer's other functions and settings, so deleting a file or checking
    // a path needs no wrapper.
    layer = *real;
    layer.zName = "bluetide-failing-disk";
    // SQLite allocates this many bytes per open file, so it must cover both parts: an 8-byte
    // header and a real size of 120 need 128.
    layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    layer.xOpen = xOpen;
    layer.pNext = nullptr;
    sqlite3_vfs_register(&layer, 1);
}

// Stores opened through the layer must be closed before this runs: they still hold the layer, and
// its xOpen needs the real pointer that is cleared here.
FailingDisk::~FailingDisk() {
    sqlite3_vfs_unregister(&layer);
    sqlite3_vfs_register(real, 1);
    real = nullptr;
    full_ = false;
}

} // namespace bt::test
