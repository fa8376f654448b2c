#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Engine;

// Scene and prefab files in one canonical compact form, the one `gravelight --format-scene`
// writes: keys in a fixed order (an object's own keys, then its components' settings in the
// order their class declares them), settings equal to their defaults left out, and anything
// that fits on one line of 100 columns (a vector, a colour, a binding, a small component)
// written on one. Loading the written text builds the same objects as the original.
class SceneFormat {
public:
    // Throws SceneError, as loading does, when the file does not load.
    static std::string format(const std::filesystem::path& file, Engine& engine);
    static std::string formatText(const std::string& text, const std::string& label,
                                  Engine& engine);
};

}  // namespace engine
