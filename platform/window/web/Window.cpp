#include "platform/window/Window.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "PageCanvas.h"

namespace engine {

namespace page {

bool fitCanvas() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double density = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * density)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * density)));
    int drawnWidth = 0;
    int drawnHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &drawnWidth, &drawnHeight);
    if (width == drawnWidth && height == drawnHeight) return false;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    return true;
}

}  // namespace page

struct Window::Native {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;

    ~Native() {
        if (context) emscripten_webgl_destroy_context(context);
    }
};

Window::Window() : native_(std::make_unique<Native>()) {}

Window::~Window() = default;

// The page has its canvas whatever the kind, and WebGL 2 is GLES 3.0 whatever the api; the
// title is the page's own.
bool Window::open(Kind, const std::string&, int, int, std::string& error, Api) {
    page::fitCanvas();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    native_->context = emscripten_webgl_create_context(page::kCanvas, &attributes);
    if (native_->context <= 0) {
        native_->context = 0;
        error = "this browser gives the page no WebGL 2 context";
        return false;
    }
    emscripten_webgl_make_context_current(native_->context);
    return true;
}

// The browser shows the frame when the main loop's callback returns.
void Window::present() {}

int Window::width() const {
    int w = 0;
    int h = 0;
    emscripten_get_canvas_element_size(page::kCanvas, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0;
    int h = 0;
    emscripten_get_canvas_element_size(page::kCanvas, &w, &h);
    return h;
}

int Window::pointWidth() const {
    double w = 0.0;
    double h = 0.0;
    emscripten_get_element_css_size(page::kCanvas, &w, &h);
    return static_cast<int>(std::lround(w));
}

int Window::pointHeight() const {
    double w = 0.0;
    double h = 0.0;
    emscripten_get_element_css_size(page::kCanvas, &w, &h);
    return static_cast<int>(std::lround(h));
}

void* Window::glProc(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

double Window::seconds() {
    return emscripten_get_now() / 1000.0;
}

}  // namespace engine
