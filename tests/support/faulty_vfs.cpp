/*
 * Registers an SQLite VFS that forwards to the platform's default one but can make opens, writes,
 * syncs and growth of the shared-memory index fail as on a broken disk. Open gives each file it
 * opens the kMethods table, whose functions ask the one FaultyVfs object before they forward a
 * call that may fail. Break and KillAtWrite arm a countdown, Check runs it down, and Heal clears
 * it. The state is shared by the whole process, and Install must run before anything else here is
 * used.
 */
#include "support/faulty_vfs.h"

#include <signal.h>

#include <cerrno>
#include <cstring>

namespace ls::test {

namespace {

sqlite3_vfs* base = nullptr;
// SQLite keeps a pointer to this after registration, so it has to live as long as the process.
sqlite3_vfs shim;
FaultyVfs* faults = nullptr;

// Our file: the platform's file lives right behind it, in the memory SQLite gives us.
struct ShimFile {
    // Must stay the first member: SQLite only knows the sqlite3_file pointer, and the casts back
    // to ShimFile rely on both having the same address.
    sqlite3_file file;
    sqlite3_file* real;
    int mappedRegions;  // regions of the shared-memory index this connection has mapped
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
const sqlite3_io_methods& RealMethods(sqlite3_file* f) { return *Real(f)->pMethods; }

int Close(sqlite3_file* f) { return RealMethods(f).xClose(Real(f)); }
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return RealMethods(f).xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // A refused write returns before forwarding, so it leaves the real file as it was.
    if (const int rc = faults->Check(DiskCall::Write)) return rc;
    return RealMethods(f).xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return RealMethods(f).xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (const int rc = faults->Check(DiskCall::Sync)) return rc;
    return RealMethods(f).xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return RealMethods(f).xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) { return RealMethods(f).xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return RealMethods(f).xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
    return RealMethods(f).xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return RealMethods(f).xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return RealMethods(f).xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
    return RealMethods(f).xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // A connection maps the index when it first reads; making it needs room on the disk. What
    // a connection has mapped stays usable.
    auto* file = reinterpret_cast<ShimFile*>(f);
    // Regions count from 0. With mappedRegions at 2, regions 0 and 1 are served even on a broken
    // disk, while region 2 has to pass CheckGrowth first.
    if (region >= file->mappedRegions) {
        if (const int rc = faults->CheckGrowth()) {
            *out = nullptr;
            return rc;
        }
    }
    const int rc = RealMethods(f).xShmMap(Real(f), region, size, extend, out);
    // With extend at 0, a region that doesn't exist yet gives SQLITE_OK and a null pointer. That
    // isn't a mapping, so it must not raise the count.
    if (rc == SQLITE_OK && *out && region >= file->mappedRegions) file->mappedRegions = region + 1;
    return rc;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return RealMethods(f).xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { RealMethods(f).xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    reinterpret_cast<ShimFile*>(f)->mappedRegions = 0;
    return RealMethods(f).xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return RealMethods(f).xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return RealMethods(f).xUnfetch(Real(f), offset, page);
}

// The 3 is the table's version: it tells SQLite that the shared-memory calls and Fetch and Unfetch
// are present. The entries must keep the order of the fields in sqlite3_io_methods.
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

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<ShimFile*>(f);
    // SQLite calls xClose even after a failed open if pMethods is set, so it stays null until the
    // real file is open.
    file->file.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->mappedRegions = 0;
    // This call may be the one that breaks the disk, so it comes before the read-only test, which
    // then already applies to this same open.
    if (const int rc = faults->Check(DiskCall::Open)) return rc;
    if (faults->broken() && faults->fault() == DiskFault::ReadOnly &&
        (flags & SQLITE_OPEN_READWRITE)) {
        // A read-only disk opens what exists for reading and creates nothing.
        int exists = 0;
        // A null name asks for a temporary file, which would have to be created, so it is refused
        // like a missing one.
        if (!name || base->xAccess(base, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK ||
            !exists) {
            errno = EROFS;
            return SQLITE_CANTOPEN;
        }
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = base->xOpen(base, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite won't close a file whose pMethods is null, so if the failed open left the real
        // file needing a close, it has to happen here.
        if (file->real->pMethods) file->real->pMethods->xClose(file->real);
        return rc;
    }
    file->file.pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return base->xDelete(base, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return base->xAccess(base, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return base->xFullPathname(base, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return base->xDlOpen(base, name); }
void DlError(sqlite3_vfs*, int size, char* out) { base->xDlError(base, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return base->xDlSym(base, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { base->xDlClose(base, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return base->xRandomness(base, size, out); }
int Sleep(sqlite3_vfs*, int micro) { return base->xSleep(base, micro); }
int CurrentTime(sqlite3_vfs*, double* out) { return base->xCurrentTime(base, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return base->xCurrentTimeInt64(base, out);
}
// SQLite asks for errno after a failed open or I/O call, to say why in sqlite3_system_errno().
int GetLastError(sqlite3_vfs*, int, char*) {
    // An injected failure makes no system call that would set errno, so the value ErrorFor stored
    // is given instead.
    return faults->broken() ? faults->lastErrno() : errno;
}

}  // namespace

// The setup runs on the first call only. Later calls return the same object, healed, so a fault
// armed earlier doesn't carry over.
FaultyVfs& FaultyVfs::Install() {
    static FaultyVfs* instance = [] {
        auto* made = new FaultyVfs;  // lives as long as the process, as SQLite keeps the pointer
        faults = made;
        // Must come before the registration below, which makes the shim the default: looked up
        // afterwards, base would be the shim itself and each call would forward to itself without
        // end.
        base = sqlite3_vfs_find(nullptr);
        shim = *base;
        // Version 2 covers xCurrentTimeInt64 and leaves out the system call hooks of version 3,
        // which would otherwise be copied from base.
        shim.iVersion = 2;
        // SQLite allocates this many bytes per open file: ours, then the platform's at file + 1.
        shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + base->szOsFile;
        shim.zName = "lanesplit-faulty";
        shim.pAppData = nullptr;
        shim.xOpen = Open;
        shim.xDelete = Delete;
        shim.xAccess = Access;
        shim.xFullPathname = FullPathname;
        shim.xDlOpen = DlOpen;
        shim.xDlError = DlError;
        shim.xDlSym = DlSym;
        shim.xDlClose = DlClose;
        shim.xRandomness = Randomness;
        shim.xSleep = Sleep;
        shim.xCurrentTime = CurrentTime;
        shim.xGetLastError = GetLastError;
        shim.xCurrentTimeInt64 = CurrentTimeInt64;
        sqlite3_vfs_register(&shim, 1);
        return made;
    }();
    instance->Heal();
    return *instance;
}

// With Write and nth 3, two writes succeed, the third fails, and the disk stays broken until Heal.
// An nth below 1 breaks it at once.
void FaultyVfs::Break(DiskFault fault, DiskCall at, int nth) {
    Heal();
    fault_ = fault;
    at_ = at;
    countdown_ = nth;
    broken_ = nth < 1;
}

// Zero means not armed, so anything below 1 is raised to 1 and kills at the next write.
void FaultyVfs::KillAtWrite(int nth) {
    Heal();
    killCountdown_ = nth < 1 ? 1 : nth;
}

// fault_ and at_ keep their old values, which have no effect while broken_ is false and countdown_
// is 0.
void FaultyVfs::Heal() {
    countdown_ = 0;
    killCountdown_ = 0;
    broken_ = false;
    writes_ = 0;
    lastErrno_ = 0;
}

int FaultyVfs::Check(DiskCall call) {
    // The signal comes before the write is forwarded: with nth 3, two writes reach the file and
    // the third doesn't. SIGKILL can't be caught, so no destructor or SQLite cleanup runs.
    if (call == DiskCall::Write && killCountdown_ > 0 && --killCountdown_ == 0) raise(SIGKILL);
    // Only calls of the armed kind count down, but once broken_ is set, ErrorFor decides for the
    // other kinds too.
    if (!broken_ && countdown_ > 0 && call == at_ && --countdown_ == 0) broken_ = true;
    const int rc = broken_ ? ErrorFor(call) : SQLITE_OK;
    if (rc == SQLITE_OK && call == DiskCall::Write) ++writes_;
    return rc;
}

// Kept apart from Check so that mapping a region neither moves a countdown nor changes lastErrno_.
int FaultyVfs::CheckGrowth() const {
    if (!broken_) return SQLITE_OK;
    switch (fault_) {
        case DiskFault::Full:
            return SQLITE_FULL;
        case DiskFault::IoError:
            return SQLITE_IOERR_SHMSIZE;
        case DiskFault::ReadOnly:
            return SQLITE_READONLY_CANTINIT;
    }
    return SQLITE_OK;
}

// What a broken disk answers to each kind of call. A full disk still opens and syncs; a
// read-only one opens existing files for reading (see Open) and refuses every write.
int FaultyVfs::ErrorFor(DiskCall call) {
    switch (fault_) {
        case DiskFault::Full:
            if (call != DiskCall::Write) return SQLITE_OK;
            // Set along with the result code, so that GetLastError gives a reason that matches the
            // failure.
            lastErrno_ = ENOSPC;
            return SQLITE_FULL;
        case DiskFault::IoError:
            lastErrno_ = EIO;
            if (call == DiskCall::Open) return SQLITE_CANTOPEN;
            return call == DiskCall::Sync ? SQLITE_IOERR_FSYNC : SQLITE_IOERR_WRITE;
        case DiskFault::ReadOnly:
            lastErrno_ = EROFS;
            return call == DiskCall::Write ? SQLITE_READONLY : SQLITE_OK;
    }
    return SQLITE_OK;
}

}  // namespace ls::test
