#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine::testing {

// SQLite's own file access with the two faults a phone's disk meets, made the default while it
// lives: a disk that fills up, and the process killed between two of its file operations. Every
// file SQLite opens goes through it; the operations themselves are the system's.
class FaultyDisk {
public:
    FaultyDisk() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
        current = this;
        vfs_.zName = "faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = open;
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            current->beforeChange();
            std::error_code error;
            const auto size = std::filesystem::file_size(name, error);
            const int code = current->base_->xDelete(current->base_, name, syncDir);
            if (code == SQLITE_OK && !error) current->giveBack(static_cast<long long>(size));
            return code;
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        current = nullptr;
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Writes that would grow the files by more than this fail with SQLITE_FULL, as on a full
    // disk; deleting and truncating files gives the room back. Negative: no limit.
    long long freeBytes = -1;
    // The process kills itself with SIGKILL just before its Nth write, sync, truncation or
    // deletion from now, as the system kills a game in the background; 0: never.
    long long killBeforeChange = 0;

private:
    static inline FaultyDisk* current = nullptr;

    // SQLite's file, followed in the same allocation by the base file system's.
    struct File {
        sqlite3_file self;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* real(sqlite3_file* file) { return of(file)->real(); }

    void beforeChange() {
        if (killBeforeChange > 0 && --killBeforeChange == 0) ::kill(::getpid(), SIGKILL);
    }
    void giveBack(long long bytes) {
        if (freeBytes >= 0) freeBytes += bytes;
    }
    // False when the disk has no room for the file to grow to `end` bytes.
    bool makeRoom(sqlite3_file* file, long long end) {
        if (freeBytes < 0) return true;
        sqlite3_int64 size = 0;
        real(file)->pMethods->xFileSize(real(file), &size);
        const long long growth = std::max(0LL, end - static_cast<long long>(size));
        if (growth > freeBytes) return false;
        freeBytes -= growth;
        return true;
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        file->pMethods = nullptr;
        const int code = current->base_->xOpen(current->base_, name, real(file), flags, outFlags);
        if (real(file)->pMethods) file->pMethods = &methods;
        return code;
    }

    static inline const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) {
            const int code = real(f)->pMethods->xClose(real(f));
            f->pMethods = nullptr;
            return code;
        },
        [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
            return real(f)->pMethods->xRead(real(f), data, amount, offset);
        },
        [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
            current->beforeChange();
            if (!current->makeRoom(f, offset + amount)) return SQLITE_FULL;
            return real(f)->pMethods->xWrite(real(f), data, amount, offset);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            current->beforeChange();
            sqlite3_int64 before = 0;
            real(f)->pMethods->xFileSize(real(f), &before);
            if (size > before && !current->makeRoom(f, size)) return SQLITE_FULL;
            const int code = real(f)->pMethods->xTruncate(real(f), size);
            if (code == SQLITE_OK && size < before) current->giveBack(before - size);
            return code;
        },
        [](sqlite3_file* f, int flags) {
            current->beforeChange();
            return real(f)->pMethods->xSync(real(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* held) {
            return real(f)->pMethods->xCheckReservedLock(real(f), held);
        },
        [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int region, int size, int extend, void volatile** memory) {
            return real(f)->pMethods->xShmMap(real(f), region, size, extend, memory);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int deleteFlag) {
            return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
        },
        [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** page) {
            return real(f)->pMethods->xFetch(real(f), offset, amount, page);
        },
        [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
            return real(f)->pMethods->xUnfetch(real(f), offset, page);
        },
    };

    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
};

}  // namespace engine::testing
