#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>

#include "platform/render/gl/SpriteTextures.h"
#include "platform/render/gl/TextTextures.h"

// The desktop's text: SDL2_ttf's faces of the font file, one per pixel size.

namespace engine {

struct TextTextures::Font {
    std::filesystem::path path;
    std::map<int, TTF_Font*> faces;

    ~Font() {
        for (auto& [size, face] : faces)
            TTF_CloseFont(face);
        // SDL2_ttf counts its starts: only this one's is ended here.
        TTF_Quit();
    }

    TTF_Font* face(int pixelSize) {
        auto found = faces.find(pixelSize);
        if (found != faces.end()) return found->second;
        TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
        if (!opened) return nullptr;
        // Lines of a wrapped text are centred on each other, as the text is in its rectangle.
        TTF_SetFontWrappedAlign(opened, TTF_WRAPPED_ALIGN_CENTER);
        faces.emplace(pixelSize, opened);
        return opened;
    }
};

void TextTextures::CloseFont::operator()(Font* font) const {
    delete font;
}

bool TextTextures::initialise(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL2_ttf: ") + TTF_GetError();
        return false;
    }
    font_.reset(new Font);
    font_->path = fontFile();
    if (!font_->face(16)) {
        error = "cannot open the font " + font_->path.string() + ": " + TTF_GetError() +
                " (install fonts-dejavu-core)";
        return false;
    }
    return true;
}

TextTextures::Label TextTextures::render(const std::string& words, int pixelSize, int wrapWidth) {
    TTF_Font* face = words.empty() ? nullptr : font_->face(std::max(pixelSize, 1));
    if (!face) return {};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(
        face, words.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!drawn) return {};
    // Bytes in R, G, B, A order whatever the machine's endianness, as GL_RGBA reads them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return {};
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    Label label{makeTexture(rgba->w, rgba->h, rgba->pixels),
                {static_cast<float>(rgba->w), static_cast<float>(rgba->h)}};
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    return label;
}

}  // namespace engine
