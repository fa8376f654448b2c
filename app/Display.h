#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/gl/Renderer.h"
#include "platform/window/Window.h"

namespace engine {
class Engine;
}

namespace gravelight {

// Where the game is drawn: a window with its renderer, or an offscreen surface of the same kind
// for pictures taken headless.
class Display {
public:
    // False, with a line for the player, when no window (or no GL context) can be had.
    bool open(engine::Window::Kind kind, int width, int height, std::string& error);

    // Draws the engine's scene into the back buffer; present() shows it.
    void draw(const engine::Engine& engine);
    // The same in two halves: prepare() gathers the scene and says whether it differs from the
    // frame drawn last, drawPrepared() draws what was gathered.
    bool prepare(const engine::Engine& engine);
    void drawPrepared() { renderer_.drawPrepared(); }
    void present() {
        window_.present();
        ++presents_;
    }
    // How many frames present() has shown: what the window loop's pacing is counted by.
    int presents() const { return presents_; }
    // Writes what the last draw() drew as a PNG; false, with the reason, when it cannot.
    bool writeScreenshot(const std::filesystem::path& file, std::string& error);

    engine::Window& window() { return window_; }
    engine::Renderer& renderer() { return renderer_; }

private:
    engine::Window window_;
    engine::Renderer renderer_;
    std::vector<std::uint8_t> pixels_;
    int presents_ = 0;
};

}  // namespace gravelight
