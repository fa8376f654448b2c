#include "platform/window/Window.h"

#include <string_view>

#include "platform/core/Desktop.h"

namespace engine {
namespace {

// SDL falls back to these when it finds no display; neither shows the player anything.
bool isDisplayless(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

void askForCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(Kind kind, const std::string& title, int width, int height, std::string& error) {
    const bool offscreen = kind == Kind::Offscreen;
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // A mouse is a mouse and a finger a finger: neither is dressed up as the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    const char* noDisplay =
        "no display to open a window on; to play without one, run with --headless";
    // On a desktop without X or Wayland there is nothing to try, and SDL's probing would only
    // print its own complaints before ours.
    if (!offscreen && !desktop::hasDisplay()) {
        error = noDisplay;
        return false;
    }
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The driver is chosen once the video starts; a window opened later chooses afresh.
    if (offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!videoStarted_ || (!offscreen && isDisplayless(SDL_GetCurrentVideoDriver()))) {
        error = noDisplay;
        return false;
    }
    askForCoreContext();
    const Uint32 flags = SDL_WINDOW_OPENGL |
                         (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE) |
                         SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    // Vsync paces the window to the display; an offscreen one has none to wait for.
    if (!offscreen) SDL_GL_SetSwapInterval(1);
    return true;
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

int Window::width() const {
    int w = 0;
    SDL_GL_GetDrawableSize(window_, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    SDL_GL_GetDrawableSize(window_, nullptr, &h);
    return h;
}

int Window::pointWidth() const {
    int w = 0;
    SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int Window::pointHeight() const {
    int h = 0;
    SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

double Window::seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void* Window::glProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace engine
