/*
 * Joins the window and the renderer: the window supplies the size for each draw, and the renderer
 * supplies the pixels for a screenshot. open() has to succeed before anything is drawn or read
 * back.
 */
#include "app/Display.h"

#include "platform/core/Engine.h"
#include "platform/ui/PngImage.h"

namespace gravelight {

bool Display::open(engine::Window::Kind kind, int width, int height, std::string& error) {
    if (!window_.open(kind, "Gravelight", width, height, error)) return false;
    // The renderer comes second because it gets its GL functions through the window's glProc.
    if (renderer_.initialise(&engine::Window::glProc, error)) return true;
    error = "cannot draw the game: " + error;
    return false;
}

void Display::draw(const engine::Engine& engine) {
    renderer_.draw(engine, window_.width(), window_.height());
}

bool Display::prepare(const engine::Engine& engine) {
    return renderer_.prepare(engine, window_.width(), window_.height());
}

bool Display::writeScreenshot(const std::filesystem::path& file, std::string& error) {
    engine::PngImage image;
    image.width = window_.width();
    image.height = window_.height();
    // The pixels are four bytes each with alpha last, so the loop below touches bytes 3, 7, 11 and
    // so on.
    renderer_.readPixels(image.width, image.height, image.pixels);
    // Blending leaves the framebuffer's alpha wherever it fell; the picture is opaque.
    for (std::size_t alpha = 3; alpha < image.pixels.size(); alpha += 4)
        image.pixels[alpha] = 0xff;
    return image.write(file, error);
}

}  // namespace gravelight
