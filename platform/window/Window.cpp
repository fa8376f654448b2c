#include "platform/window/Window.h"

#include <string_view>

#include "platform/core/Desktop.h"
#include "platform/sdl/Sdl.h"

namespace engine {
namespace {

// SDL falls back to these when it finds no display; neither shows the player anything.
bool isDisplayless(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

void askForContext(Window::Api api) {
    const bool es = api == Window::Api::Es30;
    sdl::GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl::GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    sdl::GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                         es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    sdl::GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl::GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;

    ~Native() {
        if (context) sdl::GL_DeleteContext(context);
        if (window) sdl::DestroyWindow(window);
        if (videoStarted) sdl::QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window() : native_(std::make_unique<Native>()) {}

Window::~Window() = default;

bool Window::open(Kind kind, const std::string& title, int width, int height, std::string& error,
                  Api api) {
    Native& native = *native_;
    const bool offscreen = kind == Kind::Offscreen;
    const char* noDisplay =
        "no display to open a window on; to play without one, run with --headless";
    // On a desktop without X or Wayland there is nothing to try, and SDL's probing would only
    // print its own complaints before ours.
    if (!offscreen && !desktop::hasDisplay()) {
        error = noDisplay;
        return false;
    }
    std::string why;
    if (!sdl::load(why)) {
        error = "cannot open the window: " + why;
        return false;
    }
    if (offscreen) sdl::SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // A mouse is a mouse and a finger a finger: neither is dressed up as the other.
    sdl::SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    sdl::SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    native.videoStarted = sdl::InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The driver is chosen once the video starts; a window opened later chooses afresh.
    if (offscreen) sdl::ResetHint(SDL_HINT_VIDEODRIVER);
    if (!native.videoStarted || (!offscreen && isDisplayless(sdl::GetCurrentVideoDriver()))) {
        error = noDisplay;
        return false;
    }
    askForContext(api);
    const Uint32 flags = SDL_WINDOW_OPENGL |
                         (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE) |
                         SDL_WINDOW_ALLOW_HIGHDPI;
    native.window = sdl::CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
    if (native.window) native.context = sdl::GL_CreateContext(native.window);
    if (!native.context) {
        error =
            std::string(api == Api::Es30 ? "no GLES 3.0 context: " : "no OpenGL 3.3 context: ") +
            sdl::GetError();
        return false;
    }
    // Vsync paces the window to the display; an offscreen one has none to wait for.
    if (!offscreen) sdl::GL_SetSwapInterval(1);
    return true;
}

void Window::present() {
    sdl::GL_SwapWindow(native_->window);
}

int Window::width() const {
    int w = 0;
    sdl::GL_GetDrawableSize(native_->window, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    sdl::GL_GetDrawableSize(native_->window, nullptr, &h);
    return h;
}

int Window::pointWidth() const {
    int w = 0;
    sdl::GetWindowSize(native_->window, &w, nullptr);
    return w;
}

int Window::pointHeight() const {
    int h = 0;
    sdl::GetWindowSize(native_->window, nullptr, &h);
    return h;
}

void* Window::glProc(const char* name) {
    return sdl::GL_GetProcAddress(name);
}

double Window::seconds() {
    // Without SDL no window plays, and the clock stands still.
    if (!sdl::ready()) return 0.0;
    return static_cast<double>(sdl::GetPerformanceCounter()) /
           static_cast<double>(sdl::GetPerformanceFrequency());
}

}  // namespace engine
