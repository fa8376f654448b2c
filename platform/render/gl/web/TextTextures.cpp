#include "platform/render/gl/TextTextures.h"

namespace engine {

// The desktop draws its texts through SDL2_ttf, which the web build does not have; until the
// web build draws text of its own, the renderer refuses to start there, saying why.
TextTextures::~TextTextures() = default;

bool TextTextures::initialise(std::string& error) {
    error = "no text drawing in the web build yet";
    return false;
}

TextTextures::Label TextTextures::of(const Text& /*text*/, int /*pixelSize*/, int /*wrapWidth*/) {
    return {};
}

void TextTextures::endFrame() {}

}  // namespace engine
