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
    // Where a start keeps the version of the content it last found clean: in the data folder,
    // beside the store and apart from it.
    static constexpr const char* kRecordFileName = "content-checked";

    // One message per file that does not load (file, object path, setting, what was
    // expected), in the order of the file names; empty when all is well.
    static std::vector<std::string> problems(const std::filesystem::path& contentDir);

    // The check as a start runs it: once per version of the content. When `record` holds this
    // version the content was found clean before and nothing is built; otherwise the whole
    // check runs, and a clean result writes the version to `record` (never a result with a
    // problem, so a damaged file is reported at every start until it is mended). A record that
    // is missing, unreadable or damaged costs only the whole check.
    static std::vector<std::string> problemsOfNewContent(const std::filesystem::path& contentDir,
                                                         const std::filesystem::path& record);

    // A hash of every file the check reads (its name and bytes) and of the program's build, so
    // a file changed in any byte, added or removed, or another build of the game that might
    // refuse what this one took, gives another. Empty when it cannot be known (a file that
    // cannot be read, a build without an ID): such content is checked at every start.
    static std::string version(const std::filesystem::path& contentDir);

    // Reads a file as the game will; false, with a message naming the file, when it cannot.
    using FileCheck = std::function<bool(const std::filesystem::path& file, std::string& error)>;
    // Every file of `folder` ending in `extension` is read by `check` as well, so a picture or a
    // sound the game cannot use is reported before play, not when it is first shown or heard.
    // The modules that load those files add their folders as the program starts.
    static void addFolder(std::string folder, std::string extension, FileCheck check);
};

}  // namespace engine
