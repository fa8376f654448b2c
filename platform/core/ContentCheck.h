#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Every scene and prefab of a content folder, built once as a check: a damaged file is found
// when the game starts, not when a player first reaches the chapter that needs it.
class ContentCheck {
public:
    // One message per file that does not load (file, object path, setting, what was
    // expected), in the order of the file names; empty when all is well.
    static std::vector<std::string> problems(const std::filesystem::path& contentDir);
};

}  // namespace engine
