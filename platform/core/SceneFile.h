#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace engine {

class Engine;

// A scene file refused: the message names the file, the object path and the setting.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Scene files: content/scenes/NAME.json.
//   { "objects": [ OBJECT, ... ] }
//   OBJECT: { "name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//             "transform": { "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z] },
//             "components": [ { "type": "Class", "enabled": true, "setting": value, ... } ],
//             "children": [ OBJECT, ... ] }
//   or a prefab placed from content/prefabs/NAME.json (which holds one OBJECT):
//           { "prefab": "Zombie", "name": ..., "tag", "layer", "active", "transform",
//             "overrides": { "relative/path": { "Class": { "setting": value } } },
//             "components": [ ... ], "children": [ ... ] }
// References are object paths. Inside a prefab file they are relative to the prefab's root: "/"
// is the root itself, "/Camera" its child. Rotations are Euler angles in degrees.
// Building validates everything before anything runs: the objects come back dormant, with their
// behaviours made and their settings applied but no hook called, and an error throws them all
// away, so a half-loaded scene never runs.
class SceneFile {
public:
    static std::vector<std::unique_ptr<SceneObject>> build(const std::filesystem::path& file,
                                                           Engine& engine);
    static std::vector<std::unique_ptr<SceneObject>> buildFromText(const std::string& text,
                                                                   const std::string& label,
                                                                   Engine& engine);
};

}  // namespace engine
