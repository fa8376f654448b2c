#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Assets.h"

namespace engine {

// A picture the UI shows, by name. Sprites load from content/sprites/NAME.png on first use; only
// the size is read (from the PNG header), as drawing is the renderer's business: it reads the
// pixels from `file`. Tests and downloaded pictures add theirs through Assets::global().add; one
// with no file is drawn as a plain rectangle of its image's colour.
struct Sprite : Asset {
    int width = 0;
    int height = 0;
    std::filesystem::path file;
};

// Reads a PNG file's size; empty, with the reason in `error`, when the file is missing or is not
// a PNG.
std::unique_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
