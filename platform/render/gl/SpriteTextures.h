#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/render/gl/GlApi.h"

namespace engine {

struct Sprite;

// The GL textures of the sprites the UI shows, read from their PNG files on first use and kept
// for the run, as sprites are. A sprite with no readable file is a white texel, so its image
// shows as a plain rectangle of its colour; the failure is logged once.
class SpriteTextures {
public:
    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    void initialise();
    GLuint white() const { return white_; }
    GLuint of(const Sprite* sprite);

private:
    GLuint load(const Sprite& sprite);

    GLuint white_ = 0;
    std::unordered_map<const Sprite*, GLuint> textures_;
};

// A texture of RGBA pixels, rows from the top, smoothed when scaled.
GLuint makeTexture(int width, int height, const void* pixels);
// How many textures makeTexture has made so far in the process.
std::uint64_t texturesMade();

}  // namespace engine
