#pragma once

#include <string>

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

namespace engine {

// The game's window and its OpenGL 3.3 core context, through SDL2. A window opens on the
// display; an offscreen one (for pictures taken headless) draws through Mesa's EGL without any
// display, the same renderer either way.
class Window {
public:
    enum class Kind { OnScreen, Offscreen };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False, with a line for the player in `error`, when there is no display (and the line
    // suggests --headless) or no OpenGL 3.3 context to be had.
    bool open(Kind kind, const std::string& title, int width, int height, std::string& error);
    // Shows what was drawn; with vsync on, waits for the display's next refresh.
    void present();
    // The drawable size in pixels, which may differ from the window's on a high-density display.
    int width() const;
    int height() const;
    // The window's size in the units its pointer events come in (points, on a high-density
    // display fewer than the drawable's pixels).
    int pointWidth() const;
    int pointHeight() const;
    // Seconds on the display's steady clock, from any fixed start: what paces the window loop.
    static double seconds();
    // Where the GL calls come from.
    static void* glProc(const char* name);

private:
#ifndef __EMSCRIPTEN__
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
#endif
};

}  // namespace engine
