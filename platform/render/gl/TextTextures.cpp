#include "platform/render/gl/TextTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/core/Desktop.h"
#include "platform/core/Engine.h"
#include "platform/render/gl/SpriteTextures.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

constexpr const char* kBundledFont = "fonts/DejaVuSans-Bold.ttf";

}  // namespace

TextTextures::~TextTextures() {
    for (auto& [text, entry] : entries_) {  // entries exist only once GL is loaded
        if (entry.label.texture) gl::DeleteTextures(1, &entry.label.texture);
    }
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
    // SDL2_ttf counts its starts: only this one's is ended here.
    if (started_) TTF_Quit();
}

std::filesystem::path TextTextures::fontFile() {
    const Engine* engine = Engine::currentOrNull();
    if (engine) {
        const std::filesystem::path bundled = engine->contentDir() / kBundledFont;
        if (std::filesystem::exists(bundled)) return bundled;
    }
    return desktop::systemFont();
}

bool TextTextures::initialise(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL2_ttf: ") + TTF_GetError();
        return false;
    }
    started_ = true;
    fontPath_ = fontFile();
    if (!font(16)) {
        error = "cannot open the font " + fontPath_.string() + ": " + TTF_GetError() +
                " (install fonts-dejavu-core)";
        return false;
    }
    return true;
}

TTF_Font* TextTextures::font(int pixelSize) {
    auto found = fonts_.find(pixelSize);
    if (found != fonts_.end()) return found->second;
    TTF_Font* opened = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!opened) return nullptr;
    // Lines of a wrapped text are centred on each other, as the text is in its rectangle.
    TTF_SetFontWrappedAlign(opened, TTF_WRAPPED_ALIGN_CENTER);
    fonts_.emplace(pixelSize, opened);
    return opened;
}

TextTextures::Label TextTextures::of(const Text& text, int pixelSize, int wrapWidth) {
    Entry& entry = entries_[&text];
    entry.usedThisFrame = true;
    if (entry.words == text.text && entry.pixelSize == pixelSize && entry.wrapWidth == wrapWidth)
        return entry.label;
    if (entry.label.texture) gl::DeleteTextures(1, &entry.label.texture);
    entry.words = text.text;
    entry.pixelSize = pixelSize;
    entry.wrapWidth = wrapWidth;
    entry.label = render(text.text, pixelSize, wrapWidth);
    return entry.label;
}

TextTextures::Label TextTextures::render(const std::string& words, int pixelSize, int wrapWidth) {
    TTF_Font* face = words.empty() ? nullptr : font(std::max(pixelSize, 1));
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

void TextTextures::endFrame() {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.usedThisFrame) {
            entry->second.usedThisFrame = false;
            ++entry;
            continue;
        }
        if (entry->second.label.texture) gl::DeleteTextures(1, &entry->second.label.texture);
        entry = entries_.erase(entry);
    }
}

}  // namespace engine
