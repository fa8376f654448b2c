#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/render/gl/GlApi.h"

namespace engine {

struct PngImage;
struct Texture;

// The GL textures the world's surfaces are drawn with, read from their PNG files on first draw
// and kept for the run, as the textures are. A colour texture is sRGB, so its mipmaps and its
// filtering average light, not the picture's encoded values (a distant checker of black and
// white shows as the grey it lights as, not a darker one); a normal map is plain values. Both
// repeat and are mipmapped, sampled trilinearly. A texture whose file cannot be read is drawn
// as a white texel (a flat relief for a normal map), logged once. Textures are known by their
// files, so a renderer that outlives one run's assets never takes a new one for an old one.
class SurfaceTextures {
public:
    enum class Kind { Colour, Relief };

    SurfaceTextures() = default;
    ~SurfaceTextures();
    SurfaceTextures(const SurfaceTextures&) = delete;
    SurfaceTextures& operator=(const SurfaceTextures&) = delete;

    void initialise();
    // The texture to sample for `texture` as `kind`: none gives white, or no relief (0).
    GLuint of(const Texture* texture, Kind kind);

private:
    GLuint load(const Texture& texture, Kind kind);

    GLuint white_ = 0;
    std::map<std::pair<std::string, Kind>, GLuint, std::less<>> textures_;
};

// A repeating, mipmapped texture of `image`, its top row at the top (t = 1), in sRGB for a
// colour; the texture bound on the active unit.
GLuint makeSurfaceTexture(const PngImage& image, SurfaceTextures::Kind kind);

}  // namespace engine
