#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/gl/SpriteTextures.h"
#include "platform/render/gl/TextTextures.h"

// The browser's text: the page draws it on a canvas of its own in the font it loaded before the
// game started (the same DejaVu Sans Bold as the desktop's), wrapped at the width and its lines
// centred as SDL2_ttf does, and hands the pixels over.

// clang-format off
EM_JS(int, gravelight_text_ready, (), {
    if (!Module.textCanvas) {
        Module.textCanvas = document.createElement("canvas");
        Module.textContext = Module.textCanvas.getContext("2d", {willReadFrequently: true});
    }
    return Module.textContext ? 1 : 0;
});

// The label's RGBA pixels in a block from malloc, its size in `size` (width, height); 0 for a
// label with nothing to draw.
EM_JS(void*, gravelight_text_draw, (const char* wordsUtf8, int pixelSize, int wrapWidth,
                                   int* size), {
    const context = Module.textContext;
    const font = pixelSize + "px GravelightText, sans-serif";
    context.font = font;
    const lines = [];
    for (const paragraph of UTF8ToString(wordsUtf8).split("\n")) {
        let line = "";
        for (const word of paragraph.split(" ")) {
            const tried = line ? line + " " + word : word;
            if (line && context.measureText(tried).width > wrapWidth) {
                lines.push(line);
                line = word;
            } else {
                line = tried;
            }
        }
        lines.push(line);
    }
    const lineHeight = Math.ceil(pixelSize * 1.17);
    const ascent = Math.ceil(pixelSize * 0.93);
    let width = 1;
    for (const line of lines) width = Math.max(width, Math.ceil(context.measureText(line).width));
    const height = lineHeight * lines.length;
    const canvas = Module.textCanvas;
    if (canvas.width < width || canvas.height < height) {
        canvas.width = Math.max(canvas.width, width);
        canvas.height = Math.max(canvas.height, height);
    }
    context.clearRect(0, 0, width, height);
    context.font = font;
    context.fillStyle = "white";
    context.textAlign = "center";
    context.textBaseline = "alphabetic";
    lines.forEach((line, i) => context.fillText(line, width / 2, i * lineHeight + ascent));
    const pixels = context.getImageData(0, 0, width, height).data;
    const block = _malloc(pixels.length);
    HEAPU8.set(pixels, block);
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
    return block;
});
// clang-format on

namespace engine {

struct TextTextures::Font {};

void TextTextures::CloseFont::operator()(Font* font) const {
    delete font;
}

bool TextTextures::initialise(std::string& error) {
    if (!gravelight_text_ready()) {
        error = "the page gives no canvas to draw text on";
        return false;
    }
    font_.reset(new Font);
    return true;
}

TextTextures::Label TextTextures::render(const std::string& words, int pixelSize, int wrapWidth) {
    if (words.empty()) return {};
    int size[2] = {0, 0};
    void* pixels =
        gravelight_text_draw(words.c_str(), std::max(pixelSize, 1), std::max(wrapWidth, 1), size);
    if (!pixels) return {};
    Label label{makeTexture(size[0], size[1], pixels),
                {static_cast<float>(size[0]), static_cast<float>(size[1])}};
    std::free(pixels);
    return label;
}

}  // namespace engine
