/*
 * Turns PNG pictures into repeating, mipmapped GL textures and keeps them by file path and kind,
 * so one file used both as a colour and as a relief gives two textures. On a miss, of() goes
 * through load() to makeSurfaceTexture, which binds on the active unit, so a caller binds what it
 * wants after asking, not before. initialise() must run first: white_ is the colours' fallback and
 * the destructor's sign that GL was used.
 */
#include "platform/render/gl/SurfaceTextures.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/PngImage.h"

namespace engine {

GLuint makeSurfaceTexture(const PngImage& image, SurfaceTextures::Kind kind) {
    // PNG rows run from the top, GL's from t = 0: turned over, a wall shows its picture upright
    // and a normal map's green points up the wall.
    const auto row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> upright(image.pixels.size());
    // With four rows, row 0 of the result is row 3 of the picture and row 3 is row 0.
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y)
        std::memcpy(upright.data() + y * row,
                    image.pixels.data() + (static_cast<std::size_t>(image.height) - 1 - y) * row,
                    row);
    GLuint texture = 0;
    gl::GenTextures(1, &texture);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A relief's bytes are directions: decoded as sRGB they would bend the normals.
    const GLint format = kind == SurfaceTextures::Kind::Colour ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    gl::TexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, upright.data());
    gl::GenerateMipmap(GL_TEXTURE_2D);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

SurfaceTextures::~SurfaceTextures() {
    if (!white_) return;  // never initialised: no GL to release
    for (auto& [key, texture] : textures_) {
        // A colour that failed is stored as white_ and a relief that failed as 0, and neither
        // belongs to its entry.
        if (texture != white_ && texture != 0) gl::DeleteTextures(1, &texture);
    }
    gl::DeleteTextures(1, &white_);
}

void SurfaceTextures::initialise() {
    PngImage white;
    white.width = 1;
    white.height = 1;
    white.pixels = {255, 255, 255, 255};
    white_ = makeSurfaceTexture(white, Kind::Colour);
}

GLuint SurfaceTextures::of(const Texture* texture, Kind kind) {
    if (!texture) return kind == Kind::Colour ? white_ : 0;
    auto key = std::make_pair(texture->file.string(), kind);
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    const GLuint made = load(*texture, kind);
    // Failures are stored as well, so a missing file costs one read rather than one per draw.
    textures_.emplace(std::move(key), made);
    return made;
}

GLuint SurfaceTextures::load(const Texture& texture, Kind kind) {
    PngImage image;
    std::string error;
    if (!PngImage::read(texture.file, image, error)) {
        Log::error("texture " + texture.name + ": " + error);
        return kind == Kind::Colour ? white_ : 0;
    }
    return makeSurfaceTexture(image, kind);
}

}  // namespace engine
