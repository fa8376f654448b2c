#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"

namespace engine {

// A picture the UI shows, by name. Sprites load from content/sprites/NAME.png on first use; only
// the size is read (from the PNG header), as drawing is the renderer's business: it reads the
// pixels from `file`. A downloaded picture has no file to read again, so it keeps its decoded
// pixels. Tests add theirs through Assets::current().add; one with neither file nor pixels is
// drawn as a plain rectangle of its image's colour.
struct Sprite : Asset {
    int width = 0;
    int height = 0;
    std::filesystem::path file;
    std::vector<std::uint8_t> pixels;  // RGBA, row by row from the top; downloaded pictures only
};

// The largest side of any picture the game shows, from the content folder or downloaded: a
// texture this size is the most a phone is asked to hold, and a header claiming more (a few
// bytes can claim 100,000 x 100,000) is refused before any pixel is read.
constexpr int kMaxSpriteSide = 2048;

// Reads the size of a PNG file holding a `kind` of picture ("sprite", "texture"); false, with the
// reason in `error` naming the file, when the file is missing, is not a PNG or is larger than
// kMaxSpriteSide on a side.
bool readPictureSize(const std::filesystem::path& file, std::string_view kind, int& width,
                     int& height, std::string& error);

// Reads a PNG file's size; empty, with the reason in `error`, when the file is missing, is not
// a PNG or is larger than kMaxSpriteSide on a side.
std::unique_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, std::string& error);

// Decodes a whole PNG held in memory into a sprite with its pixels. Empty, with the reason in
// `error`, when the bytes are not a sound PNG or the picture is wider than `maxWidth` or taller
// than `maxHeight` (checked from the header, before any pixel is decoded).
std::unique_ptr<Sprite> decodeSprite(std::string_view bytes, int maxWidth, int maxHeight,
                                     std::string& error);

}  // namespace engine
