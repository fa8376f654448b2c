#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/FieldCodec.h"

namespace engine {

// The parsed prefab files of one run, a service of its context: the chapters' scene places the
// same few dozen prefabs on every load, and parsing them is most of what reading it costs. A
// file is read again on every ask and parsed again only when its text differs from the one
// kept, so an edited prefab is seen on the next load whatever the file's clock says.
class PrefabCache {
public:
    static PrefabCache& current();

    // The JSON of the prefab file, shared with the cache; a SceneError as parseSceneJson and
    // readSceneText give when the file cannot be read or parsed (nothing is kept then).
    std::shared_ptr<const Json> parsed(const std::filesystem::path& file);

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const Json> json;
    };
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
