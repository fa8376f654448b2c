/*
 * Classifies a path before opening it, then reads a regular file whole into a string under a size
 * cap. The reported size allows an early refusal, but the bytes really read decide at the end.
 */
#include "platform/core/FileRead.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

std::string lowerFirst(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(text[0]));
    return text;
}

FileFault tooLarge(std::size_t maxBytes, std::string& reason) {
    reason = "it is larger than " + std::to_string(maxBytes) + " bytes";
    return FileFault::TooLarge;
}

}  // namespace

FileFault checkRegularFile(const std::filesystem::path& file, std::string& reason) {
    std::error_code status;
    const std::filesystem::file_status kind = std::filesystem::status(file, status);
    // A status call that fails for another cause, such as a denied permission, also ends as
    // Missing, but with its own message.
    if (status || !std::filesystem::exists(kind)) {
        reason = lowerFirst(std::generic_category().message(status ? status.value() : ENOENT));
        return FileFault::Missing;
    }
    if (std::filesystem::is_directory(kind)) {
        reason = "it is a folder";
        return FileFault::Folder;
    }
    if (!std::filesystem::is_regular_file(kind)) {
        reason = "it is not a regular file (a pipe or a device)";
        return FileFault::NotRegular;
    }
    return FileFault::None;
}

FileFault readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                          std::string& text, std::string& reason) {
    if (const FileFault fault = checkRegularFile(file, reason); fault != FileFault::None)
        return fault;
    std::error_code sizeStatus;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeStatus);
    // On failure file_size returns the largest value, which would pass for too large, so the error
    // code is tested too and the loop below finds the size.
    if (size > maxBytes && !sizeStatus) return tooLarge(maxBytes, reason);
    // Cleared so that a failed open cannot report a leftover error.
    errno = 0;
    std::ifstream in;
    // Unbuffered, so each piece goes straight from the file into the text: a start reads every
    // file of the content to know whether it changed.
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(file, std::ios::binary);
    if (!in) {
        reason = lowerFirst(std::generic_category().message(errno ? errno : EACCES));
        return FileFault::Unreadable;
    }
    // In pieces, and never past the limit: the file may grow while it is read.
    constexpr std::size_t kPiece = 64 * 1024;
    text.clear();
    if (!sizeStatus) text.reserve(static_cast<std::size_t>(size) + 1);
    // With a limit of 100000, two full pieces bring the text to 131072 bytes, which ends the loop
    // and is refused below.
    while (in && text.size() <= maxBytes) {
        const std::size_t start = text.size();
        text.resize(start + kPiece);
        in.read(text.data() + start, static_cast<std::streamsize>(kPiece));
        text.resize(start + static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets eof and fail but not bad, so a short last piece is no fault.
    if (in.bad()) {
        reason = "the read failed";
        return FileFault::Unreadable;
    }
    if (text.size() > maxBytes) return tooLarge(maxBytes, reason);
    return FileFault::None;
}

}  // namespace engine
