#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Assets.h"

namespace engine {

// A picture the UI shows, by name. Sprites load from content/sprites/NAME.png on first use; only
// the size is read (from the PNG header), as drawing is the window frontend's business. Tests and
// downloaded pictures add theirs through Assets::current().add.
struct Sprite : Asset {
    int width = 0;
    int height = 0;
};

// Reads a PNG file's size; empty, with the reason in `error`, when the file is missing or is not
// a PNG.
std::unique_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
