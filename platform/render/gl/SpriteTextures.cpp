/*
 * Makes GL textures from RGBA pixels and keeps one per sprite, found again by the sprite's
 * address, with a single white texel where there is no picture. initialise() comes first, with GL
 * loaded: the destructor reads a zero white_ as a sign that nothing was made. makeTexture also
 * serves the labels of the UI's texts, and its running count goes into the UI's frame hash.
 */
#include "platform/render/gl/SpriteTextures.h"

#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/PngImage.h"
#include "platform/ui/Sprite.h"

namespace engine {

namespace {

std::uint64_t madeSoFar = 0;

}  // namespace

std::uint64_t texturesMade() {
    return madeSoFar;
}

// Leaves the new texture bound on the active unit, and reads rows by the GL_UNPACK_ROW_LENGTH the
// caller has set, which is how a label's padded rows come in straight.
GLuint makeTexture(int width, int height, const void* pixels) {
    ++madeSoFar;
    GLuint texture = 0;
    gl::GenTextures(1, &texture);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Only level 0 is filled, so the filter must be one without mipmaps: GL's default for
    // shrinking would leave the texture incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

SpriteTextures::~SpriteTextures() {
    if (!white_) return;  // never initialised: no GL to release
    for (auto& [sprite, texture] : textures_) {
        // Several sprites may share the white texel, which is deleted once, after the loop.
        if (texture != white_) gl::DeleteTextures(1, &texture);
    }
    gl::DeleteTextures(1, &white_);
}

void SpriteTextures::initialise() {
    const std::uint32_t texel = 0xffffffffU;
    white_ = makeTexture(1, 1, &texel);
}

GLuint SpriteTextures::of(const Sprite* sprite) {
    if (!sprite) return white_;
    auto found = textures_.find(sprite);
    if (found != textures_.end()) return found->second;
    const GLuint texture = load(*sprite);
    // The white fallback is kept too, so a bad file is not read again at each frame.
    textures_.emplace(sprite, texture);
    return texture;
}

GLuint SpriteTextures::load(const Sprite& sprite) {
    // A downloaded picture brings its pixels; one from the content folder is read from its file.
    if (!sprite.pixels.empty())
        return makeTexture(sprite.width, sprite.height, sprite.pixels.data());
    if (sprite.file.empty()) return white_;
    PngImage image;
    std::string error;
    if (!PngImage::read(sprite.file, image, error)) {
        Log::error("sprite " + sprite.name + ": " + error);
        return white_;
    }
    return makeTexture(image.width, image.height, image.pixels.data());
}

}  // namespace engine
