#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "platform/render/gl/GlApi.h"

namespace engine {

class Text;

// The texts of the UI as textures, drawn in white (the UI tints them with the text's colour) and
// wrapped to their rectangle's width, in DejaVu Sans Bold: on the desktop through SDL2_ttf, in the
// browser on a canvas of the page in the same font. A text's texture is made again only
// when its words, size or width change, so a frame of unchanged texts draws without making
// anything; textures of texts that left the screen are freed at the end of the frame.
class TextTextures {
public:
    struct Label {
        GLuint texture = 0;
        glm::vec2 size{0.f};  // pixels
    };

    TextTextures();
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // Opens the font; false, with the reason, when SDL2_ttf or the font file fails (in the
    // browser, when the page has no canvas to draw text on).
    bool initialise(std::string& error);
    // The label of `text` at `pixelSize`, wrapped at `wrapWidth` pixels; no texture for an empty
    // text.
    Label of(const Text& text, int pixelSize, int wrapWidth);
    void endFrame();

    // The font every text is drawn in: the content's fonts/DejaVuSans-Bold.ttf (a phone's),
    // else the desktop's own.
    static std::filesystem::path fontFile();

private:
    struct Entry {
        std::string words;
        int pixelSize = 0;
        int wrapWidth = 0;
        Label label;
        bool usedThisFrame = false;
    };

    struct Font;  // SDL2_ttf's faces by size, or the page's canvas
    struct CloseFont {
        void operator()(Font* font) const;
    };
    Label render(const std::string& words, int pixelSize, int wrapWidth);

    std::unique_ptr<Font, CloseFont> font_;
    std::unordered_map<const Text*, Entry> entries_;
};

}  // namespace engine
