#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/FieldCodec.h"

namespace engine {

// Arrays and objects inside one another deeper than this are refused: loading and writing walk
// them by recursion, and no scene needs a fraction of it.
inline constexpr int kMaxJsonDepth = 256;

// The most a scene or prefab file may hold: the largest is some tens of kilobytes.
inline constexpr std::size_t kMaxSceneBytes = 8 << 20;

// The text of a scene or prefab file; a SceneError with the reason (no such file, permission
// denied, a folder, a pipe or a device, too large) when it cannot be read.
std::string readSceneText(const std::filesystem::path& file);

// The JSON of a scene or prefab file, or of a settings file read the same way. Every fault, a syntax error (with its line and column), a
// number beyond the double range or nesting beyond kMaxJsonDepth, is a SceneError naming
// `label`.
Json parseSceneJson(const std::string& text, const std::string& label);

// A piece of a file quoted in a message, cut short when long, so a name of megabytes cannot
// flood the log: "Door" or "DoorDoorDoor...(2000000 characters)".
std::string quoteForMessage(std::string_view text);
// The same without the quotes.
std::string cutForMessage(std::string_view text);

// Whether `name` names a file inside its content folder: no absolute path, no "." or ".."
// step, no empty step. One rule for every name a scene gives a file by: `kind` is "scene",
// "prefab", "sprite" or "sound"; `error` says what is wrong.
bool isContentName(std::string_view name, std::string_view kind, std::string& error);

}  // namespace engine
