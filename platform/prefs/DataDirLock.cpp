#include "platform/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

std::string quoted(const std::filesystem::path& path) {
    return '"' + path.string() + '"';
}

// The first part of `folder`'s path that is there, walking up from it: a file there is why the
// folder cannot be made.
std::filesystem::path firstPartThere(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (std::filesystem::path part = folder.parent_path(); !part.empty();
         part = part.parent_path()) {
        if (std::filesystem::exists(part, ignored)) return part;
        if (part == part.parent_path()) break;
    }
    return {};
}

// Makes `folder` if it is not there; false, with the reason in `why`, when it is no folder and
// cannot be one.
bool makeFolder(const std::filesystem::path& folder, std::string& why) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, error);
    if (status.type() == std::filesystem::file_type::symlink &&
        !std::filesystem::exists(folder, error)) {
        why = "it is a link to " + quoted(std::filesystem::read_symlink(folder, error)) +
              ", which is not there";
        return false;
    }
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        why = "it is a file";
        return false;
    }
    std::filesystem::create_directories(folder, error);
    if (!error) return true;
    const std::filesystem::path there = firstPartThere(folder);
    if (!there.empty() && !std::filesystem::is_directory(there)) {
        why = quoted(there) + " on its way is a file";
    } else {
        why = "it cannot be made: " + error.message();
    }
    return false;
}

}  // namespace

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

DataDirLock::Outcome DataDirLock::take(const std::filesystem::path& dataDir, std::string& error) {
    const std::filesystem::path file = dataDir / kFileName;
    const std::string cannotUse = "cannot use the data folder " + quoted(dataDir) + ": ";
    std::string why;
    if (!makeFolder(dataDir, why)) {
        error = cannotUse + why;
        return Outcome::Unusable;
    }
    // Close-on-exec, so a process the game starts never holds the folder after the game ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = cannotUse + "cannot make its lock file " + quoted(file) + " (" +
                std::strerror(errno) + ")";
        return Outcome::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
        return Outcome::Taken;
    }
    const int lockError = errno;
    ::close(fd);
    if (lockError == EWOULDBLOCK) {
        error = "another game is running on the data folder " + quoted(dataDir) + " (it holds " +
                quoted(file) + "); one game at a time may use a data folder";
        return Outcome::TakenByAnother;
    }
    error = "cannot lock the data folder " + quoted(dataDir) + " with " + quoted(file) + ": " +
            std::strerror(lockError);
    return Outcome::Failed;
}

}  // namespace engine
