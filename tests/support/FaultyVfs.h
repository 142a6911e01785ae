#pragma once
// An SQLite file layer over the real one that fails the way hostile disks do: a main file that opens
// only for reading (a read-only file or mount), no new files beside it (a read-only folder, or a full
// disk that has no room for a log), writes that fail with "disk full". While a FaultyVfs lives it is
// SQLite's default, so code under test that opens files normally meets the faults. Works as root, where
// file permissions do not bind.
#include <sqlite3.h>

#include <cstring>
#include <new>

namespace brtest {

class FaultyVfs {
public:
    bool readOnlyMainFile = false;  // the database opens read-only, as a write-protected file does
    bool noNewFiles = false;        // no -wal, -shm or journal can be created or opened
    bool diskFull = false;          // every write and growth fails with SQLITE_FULL

    FaultyVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "busride-faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultyVfs::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        FaultyVfs* owner;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
    static FaultyVfs& owner(sqlite3_file* f) { return *of(f).owner; }
    static sqlite3_file* real(sqlite3_file* f) { return of(f).real(); }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->owner = self;
        const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        if (!mainDb && self->noNewFiles && name != nullptr) return SQLITE_CANTOPEN;
        if (mainDb && self->readOnlyMainFile) {
            flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            flags |= SQLITE_OPEN_READONLY;
        }
        const int rc = self->real_->xOpen(self->real_, name, f->real(), flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        if (outFlags != nullptr && mainDb && self->readOnlyMainFile)
            *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
        self->methods_ = *f->real()->pMethods;
        self->methods_.xClose = &FaultyVfs::close;
        self->methods_.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
            return real(p)->pMethods->xRead(real(p), b, n, o);
        };
        self->methods_.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 o) {
            if (owner(p).diskFull) return SQLITE_FULL;
            return real(p)->pMethods->xWrite(real(p), b, n, o);
        };
        self->methods_.xTruncate = [](sqlite3_file* p, sqlite3_int64 size) {
            if (owner(p).diskFull) return SQLITE_FULL;
            return real(p)->pMethods->xTruncate(real(p), size);
        };
        self->methods_.xSync = [](sqlite3_file* p, int fl) { return real(p)->pMethods->xSync(real(p), fl); };
        self->methods_.xFileSize = [](sqlite3_file* p, sqlite3_int64* s) {
            return real(p)->pMethods->xFileSize(real(p), s);
        };
        self->methods_.xLock = [](sqlite3_file* p, int l) { return real(p)->pMethods->xLock(real(p), l); };
        self->methods_.xUnlock = [](sqlite3_file* p, int l) {
            return real(p)->pMethods->xUnlock(real(p), l);
        };
        self->methods_.xCheckReservedLock = [](sqlite3_file* p, int* r) {
            return real(p)->pMethods->xCheckReservedLock(real(p), r);
        };
        self->methods_.xFileControl = [](sqlite3_file* p, int op, void* a) {
            return real(p)->pMethods->xFileControl(real(p), op, a);
        };
        self->methods_.xSectorSize = [](sqlite3_file* p) { return real(p)->pMethods->xSectorSize(real(p)); };
        self->methods_.xDeviceCharacteristics = [](sqlite3_file* p) {
            return real(p)->pMethods->xDeviceCharacteristics(real(p));
        };
        if (self->methods_.iVersion >= 2) {
            self->methods_.xShmMap = [](sqlite3_file* p, int pg, int sz, int extend, void volatile** out) {
                // The shared-memory index is a file beside the database, grown on use.
                if (owner(p).noNewFiles) return SQLITE_CANTOPEN;
                if (owner(p).diskFull) return SQLITE_IOERR_SHMSIZE;
                return real(p)->pMethods->xShmMap(real(p), pg, sz, extend, out);
            };
            self->methods_.xShmLock = [](sqlite3_file* p, int off, int n, int fl) {
                return real(p)->pMethods->xShmLock(real(p), off, n, fl);
            };
            self->methods_.xShmBarrier = [](sqlite3_file* p) { real(p)->pMethods->xShmBarrier(real(p)); };
            self->methods_.xShmUnmap = [](sqlite3_file* p, int del) {
                return real(p)->pMethods->xShmUnmap(real(p), del);
            };
        }
        if (self->methods_.iVersion >= 3) {
            self->methods_.xFetch = [](sqlite3_file* p, sqlite3_int64 o, int n, void** pp) {
                return real(p)->pMethods->xFetch(real(p), o, n, pp);
            };
            self->methods_.xUnfetch = [](sqlite3_file* p, sqlite3_int64 o, void* pp) {
                return real(p)->pMethods->xUnfetch(real(p), o, pp);
            };
        }
        f->base.pMethods = &self->methods_;
        return SQLITE_OK;
    }

    static int close(sqlite3_file* p) {
        const int rc = real(p)->pMethods->xClose(real(p));
        p->pMethods = nullptr;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
};

}  // namespace brtest
