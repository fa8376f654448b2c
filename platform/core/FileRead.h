#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// What kept readRegularFile from reading a file.
enum class FileFault { None, Missing, Folder, NotRegular, TooLarge, Unreadable };

// Reads the whole of `file` into `text` when it is a regular file (a link to one is followed) of
// at most `maxBytes`. Anything else is refused before it is opened: opening a pipe waits for a
// writer and a device such as /dev/zero never ends, either of which would hang the game. On a
// fault `reason` says what is wrong, without the file's name: "no such file or directory", "it
// is a folder", "it is not a regular file (a pipe or a device)", "it is larger than N bytes".
// The first of those checks alone, for a reader that opens the file itself (curl): Missing,
// Folder, NotRegular or None.
FileFault checkRegularFile(const std::filesystem::path& file, std::string& reason);

FileFault readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                          std::string& text, std::string& reason);

}  // namespace engine
