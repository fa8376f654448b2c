/*
 * Detects a named pipe without a reader by opening it for writing without blocking.
 */
#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

OutputFileGuard::~OutputFileGuard() {
    if (writer_ >= 0) ::close(writer_);
}

bool OutputFileGuard::check(const std::filesystem::path& file, std::string& reason) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) return true;
    writer_ = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // ENXIO means that no one has the pipe open for reading; other errors are left to the real
    // open.
    if (writer_ >= 0 || errno != ENXIO) return true;
    reason = "it is a pipe that no one reads";
    return false;
}

}  // namespace engine
