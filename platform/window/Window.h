#pragma once

#include <memory>
#include <string>

namespace engine {

// The game's window and its GL context. On the desktop, through SDL2: a window opens on the
// display, an offscreen one (for pictures taken headless) draws through Mesa's EGL without any
// display. In the browser, the page's canvas with a WebGL 2 context through emscripten's html5
// calls. The same renderer draws in either.
class Window {
public:
    enum class Kind { OnScreen, Offscreen };
    // The context asked for: OpenGL 3.3 core, the desktop's, or GLES 3.0, a phone's and (as
    // WebGL 2) a browser's. The browser has only the second; the desktop opens one to see the
    // renderer's shaders in the dialect a phone compiles.
    enum class Api { Core33, Es30 };

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False, with a line for the player in `error`, when there is no display (and the line
    // suggests --headless), no context of `api` to be had or, on the desktop, no SDL2 to load
    // ("cannot open the window: cannot load libSDL2: ..."; the first window loads it).
    bool open(Kind kind, const std::string& title, int width, int height, std::string& error,
              Api api = Api::Core33);
    // Shows what was drawn; with vsync on, waits for the display's next refresh. In the browser
    // the frame shows when the main loop's callback returns.
    void present();
    // The drawable size in pixels, which may differ from the window's on a high-density display.
    int width() const;
    int height() const;
    // The window's size in the units its pointer events come in (points, on a high-density
    // display fewer than the drawable's pixels; the page's CSS pixels).
    int pointWidth() const;
    int pointHeight() const;
    // Seconds on the display's steady clock, from any fixed start: what paces the window loop.
    static double seconds();
    // Where the GL calls come from.
    static void* glProc(const char* name);

private:
    struct Native;  // SDL's window and context, or the canvas's WebGL context
    std::unique_ptr<Native> native_;
};

}  // namespace engine
