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

}  // namespace

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

DataDirLock::Outcome DataDirLock::take(const std::filesystem::path& dataDir, std::string& error) {
    const std::filesystem::path file = dataDir / kFileName;
    const std::string cannotLock =
        "cannot lock the data folder " + quoted(dataDir) + " with " + quoted(file) + ": ";
    std::error_code created;
    std::filesystem::create_directories(dataDir, created);
    if (created) {
        error = cannotLock + created.message();
        return Outcome::Failed;
    }
    // Close-on-exec, so a process the game starts never holds the folder after the game ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = cannotLock + std::strerror(errno);
        return Outcome::Failed;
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
    error = cannotLock + std::strerror(lockError);
    return Outcome::Failed;
}

}  // namespace engine
