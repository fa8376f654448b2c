#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Every scene and prefab of a content folder, built once as a check, and every sprite and sound
// read: a damaged file is found when the game starts, not when a player first reaches the chapter
// that needs it.
class ContentCheck {
public:
    // One message per file that does not load (file, object path, setting, what was
    // expected), in the order of the file names; empty when all is well.
    static std::vector<std::string> problems(const std::filesystem::path& contentDir);

    // Reads a file as the game will; false, with a message naming the file, when it cannot.
    using FileCheck = std::function<bool(const std::filesystem::path& file, std::string& error)>;
    // Every file of `folder` ending in `extension` is read by `check` as well, so a picture or a
    // sound the game cannot use is reported before play, not when it is first shown or heard.
    // The modules that load those files add their folders as the program starts.
    static void addFolder(std::string folder, std::string extension, FileCheck check);
};

}  // namespace engine
