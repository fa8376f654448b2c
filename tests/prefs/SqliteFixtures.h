#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>

namespace engine::testing {

// A second connection to the store's file, as another process would hold it. Closing it ends
// whatever transaction it still has open.
class OtherConnection {
public:
    explicit OtherConnection(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    bool run(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* db_ = nullptr;
};

// SQLite's own file access with its sleep replaced, made the default while it lives. SQLite's
// wait for a lock adds up the sleeps it asks for rather than reading a clock, so a wait passes at
// once and the test sees how long it would have lasted. `onSleep` runs at each sleep: the other
// side of the lock lets go there, while the store is waiting for it.
class InstantSleep {
public:
    InstantSleep() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
        current = this;
        vfs_.zName = "instant-sleep";
        vfs_.xSleep = [](sqlite3_vfs*, int microseconds) {
            current->slept += microseconds;
            if (current->onSleep) current->onSleep();
            return microseconds;
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~InstantSleep() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        current = nullptr;
    }
    InstantSleep(const InstantSleep&) = delete;
    InstantSleep& operator=(const InstantSleep&) = delete;

    long long slept = 0;  // microseconds
    std::function<void()> onSleep;

private:
    static inline InstantSleep* current = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
};

}  // namespace engine::testing
