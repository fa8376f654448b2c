#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "platform/render/gl/GlApi.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Text;

// The texts of the UI as textures, drawn through SDL2_ttf in white (the UI tints them with the
// text's colour) and wrapped to their rectangle's width. A text's texture is made again only
// when its words, size or width change, so a frame of unchanged texts draws without making
// anything; textures of texts that left the screen are freed at the end of the frame.
class TextTextures {
public:
    struct Label {
        GLuint texture = 0;
        glm::vec2 size{0.f};  // pixels
    };

    TextTextures() = default;
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // Opens the font; false, with the reason, when SDL2_ttf or the font file fails.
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

    TTF_Font* font(int pixelSize);
    Label render(const std::string& words, int pixelSize, int wrapWidth);

    bool started_ = false;
    std::filesystem::path fontPath_;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<const Text*, Entry> entries_;
};

}  // namespace engine
