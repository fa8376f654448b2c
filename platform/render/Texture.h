#pragma once

#include <filesystem>

#include "platform/core/Assets.h"

namespace engine {

// A picture a surface is drawn with, by name: content/textures/NAME.png. A scene naming one
// reads only its size (its PNG header, so a missing or broken file refuses the scene as a bad
// sprite does, headless too); the renderer reads the pixels from `file` when it first draws it.
// The loader is the picture reader's (platform/ui), which owns the PNG decoder.
struct Texture : Asset {
    int width = 0;
    int height = 0;
    std::filesystem::path file;
};

}  // namespace engine
