#include "platform/window/Window.h"

#include <emscripten/html5.h>

namespace engine {

// The web build's window is the page's canvas; until the page opens one the game plays
// headless (the scenario runner under Node), so a window asked for is refused with the reason.
Window::~Window() = default;

bool Window::open(Kind /*kind*/, const std::string& /*title*/, int /*width*/, int /*height*/,
                  std::string& error) {
    error = "no window in this build: the web build plays headless (--headless)";
    return false;
}

void Window::present() {}

int Window::width() const {
    return 0;
}

int Window::height() const {
    return 0;
}

int Window::pointWidth() const {
    return 0;
}

int Window::pointHeight() const {
    return 0;
}

double Window::seconds() {
    return emscripten_get_now() / 1000.0;
}

void* Window::glProc(const char* /*name*/) {
    return nullptr;
}

}  // namespace engine
