#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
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
//           { "name": ..., "prefab": "Zombie", "tag", "layer", "active", "transform",
//             "overrides": { "relative/path": { "Class": { "setting": value },
//                                               "Class[1]": { ... } } },
//             "components": [ ... ], "children": [ ... ] }
// A placement's name, tag, layer, active flag and transform keys lie over the prefab's own.
// Its overrides are a layer of settings over the prefab's: "relative/path" is an object of the
// prefab ("" its root), "Class" the first component of that class on it and "Class[N]" the Nth
// from 0; the paths in an override are written in the placing file.
// References are object paths. Inside a prefab file they are relative to the prefab's root: "/"
// is the root itself, "/Camera" its child. Rotations are Euler angles in degrees. Two siblings
// never share a name, and a name holds no "/", so every object has a path of its own.
// SceneFormat writes any of these files in one canonical compact form (gravelight --format-scene).
// Building validates everything before anything runs: the objects come back dormant, with their
// behaviours made and their settings applied but no hook called, and an error throws them all
// away, so a half-loaded scene never runs.
class SceneFile {
public:
    // The scene NAME of the engine's content folder; a name reaching outside it is refused.
    static std::vector<std::unique_ptr<SceneObject>> buildScene(std::string_view name,
                                                                Engine& engine);
    static std::vector<std::unique_ptr<SceneObject>> build(const std::filesystem::path& file,
                                                           Engine& engine);
    static std::vector<std::unique_ptr<SceneObject>> buildFromText(const std::string& text,
                                                                   const std::string& label,
                                                                   Engine& engine);
    // A prefab file's one object built alone, as a check that it is sound.
    static std::unique_ptr<SceneObject> buildPrefab(const std::filesystem::path& file,
                                                    Engine& engine);
    static std::unique_ptr<SceneObject> buildPrefabFromText(const std::string& text,
                                                            const std::string& label,
                                                            Engine& engine);
};

}  // namespace engine
