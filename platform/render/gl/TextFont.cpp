#include <algorithm>
#include <map>

#include "platform/render/gl/SpriteTextures.h"
#include "platform/render/gl/TextTextures.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/Ttf.h"

// The desktop's text: SDL2_ttf's faces of the font file, one per pixel size.

namespace engine {

struct TextTextures::Font {
    std::filesystem::path path;
    std::map<int, TTF_Font*> faces;

    ~Font() {
        for (auto& [size, face] : faces)
            ttf::CloseFont(face);
        // SDL2_ttf counts its starts: only this one's is ended here.
        ttf::Quit();
    }

    TTF_Font* face(int pixelSize) {
        auto found = faces.find(pixelSize);
        if (found != faces.end()) return found->second;
        TTF_Font* opened = ttf::OpenFont(path.c_str(), pixelSize);
        if (!opened) return nullptr;
        // Lines of a wrapped text are centred on each other, as the text is in its rectangle.
        ttf::SetFontWrappedAlign(opened, TTF_WRAPPED_ALIGN_CENTER);
        faces.emplace(pixelSize, opened);
        return opened;
    }
};

void TextTextures::CloseFont::operator()(Font* font) const {
    delete font;
}

bool TextTextures::initialise(std::string& error) {
    if (!ttf::load(error)) return false;
    if (ttf::Init() != 0) {
        error = std::string("SDL2_ttf: ") + sdl::GetError();
        return false;
    }
    font_.reset(new Font);
    font_->path = fontFile();
    if (!font_->face(16)) {
        error = "cannot open the font " + font_->path.string() + ": " + sdl::GetError() +
                " (install fonts-dejavu-core)";
        return false;
    }
    return true;
}

TextTextures::Label TextTextures::render(const std::string& words, int pixelSize, int wrapWidth) {
    TTF_Font* face = words.empty() ? nullptr : font_->face(std::max(pixelSize, 1));
    if (!face) return {};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = ttf::RenderUTF8_Blended_Wrapped(
        face, words.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!drawn) return {};
    // Bytes in R, G, B, A order whatever the machine's endianness, as GL_RGBA reads them.
    SDL_Surface* rgba = sdl::ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    sdl::FreeSurface(drawn);
    if (!rgba) return {};
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    Label label{makeTexture(rgba->w, rgba->h, rgba->pixels),
                {static_cast<float>(rgba->w), static_cast<float>(rgba->h)}};
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    sdl::FreeSurface(rgba);
    return label;
}

}  // namespace engine
