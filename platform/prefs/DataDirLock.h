#pragma once

#include <filesystem>
#include <string>

namespace engine {

// One game per data folder: two games on one folder would each overwrite what the other saved.
// The lock is flock() on a file in the folder, so the kernel lets go of it when its holder ends,
// however it ends, a kill included; a lock file left behind holds nothing.
class DataDirLock {
public:
    static constexpr const char* kFileName = "gravelight.lock";

    enum class Outcome {
        Taken,
        // Another process holds the folder: this one must not touch its store.
        TakenByAnother,
        // The folder is not one the game can save in: a file, a link to nothing, a path it
        // cannot make, or a folder it cannot make its lock file in. A game on it would play in
        // memory and lose the run's progress without the player knowing.
        Unusable,
        // The lock file is there but cannot be locked (a file system without locks, say):
        // nothing says another game is there, and the store reports for itself what it can do
        // with the folder.
        Failed,
    };

    DataDirLock() = default;
    // Lets go of the lock.
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock on `dataDir`, creating the folder and the lock file if needed. For anything
    // but Taken, `error` says what and where.
    Outcome take(const std::filesystem::path& dataDir, std::string& error);

private:
    int fd_ = -1;
};

}  // namespace engine
