#include "platform/window/WindowEvents.h"

#include <emscripten/html5.h>

#include <string_view>
#include <unordered_map>

#include <glm/common.hpp>

#include "PageCanvas.h"
#include "platform/input/InputSystem.h"

namespace engine {
namespace {

// The game's key for a KeyboardEvent's `code` (its place on the keyboard, whatever the layout):
// "KeyW" and "Digit1" by rule, the rest by name; Key::None for one the game has no name for.
Key keyFromCode(std::string_view code) {
    static const std::unordered_map<std::string_view, Key> named = {
        {"Escape", Key::Escape},
        {"Space", Key::Space},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"Backspace", Key::Backspace},
        {"Tab", Key::Tab},
        {"CapsLock", Key::CapsLock},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlLeft", Key::LeftControl},
        {"ControlRight", Key::RightControl},
        {"AltLeft", Key::LeftAlt},
        {"AltRight", Key::RightAlt},
        {"ArrowUp", Key::UpArrow},
        {"ArrowDown", Key::DownArrow},
        {"ArrowLeft", Key::LeftArrow},
        {"ArrowRight", Key::RightArrow},
        {"Insert", Key::Insert},
        {"Delete", Key::Delete},
        {"Home", Key::Home},
        {"End", Key::End},
        {"PageUp", Key::PageUp},
        {"PageDown", Key::PageDown},
        {"Minus", Key::Minus},
        {"Equal", Key::Equals},
        {"BracketLeft", Key::LeftBracket},
        {"BracketRight", Key::RightBracket},
        {"Backslash", Key::Backslash},
        {"Semicolon", Key::Semicolon},
        {"Quote", Key::Quote},
        {"Backquote", Key::BackQuote},
        {"Comma", Key::Comma},
        {"Period", Key::Period},
        {"Slash", Key::Slash},
        {"BrowserBack", Key::Escape},  // a phone's back key, where the browser passes it on
    };
    if (auto found = named.find(code); found != named.end()) return found->second;
    std::string name;
    if (code.size() == 4 && code.starts_with("Key")) name = code.substr(3);
    if (code.size() == 6 && code.starts_with("Digit")) name = "Alpha" + std::string(code.substr(5));
    if (code.size() <= 3 && code.starts_with("F")) name = code;
    const std::optional<Key> key = name.empty() ? std::nullopt : keyFromName(name);
    return key.value_or(Key::None);
}

// A mouse button as the game numbers them (0 left, 1 right, 2 middle), or -1.
int mouseButton(unsigned short domButton) {
    switch (domButton) {
        case 0:
            return 0;
        case 1:
            return 2;
        case 2:
            return 1;
        default:
            return -1;
    }
}

}  // namespace

// The page's callbacks run between animation frames; what they hear waits here, positions in
// CSS pixels as the page gave them, for the next poll.
struct WindowEvents::Source {
    struct Heard {
        InputEvent event;
        std::int64_t finger = -1;  // the page's identifier of a touch
    };

    std::vector<Heard> heard;
    bool resized = false;
    bool hidden = false;
    bool blurred = false;
    bool away = false;

    void hear(InputEvent event, std::int64_t finger = -1) { heard.push_back({event, finger}); }

    // Hidden or without the focus, the page is in the background: one FocusLost as it goes,
    // one FocusGained as it is back, however the two changes come. The going is applied at
    // once, not at the next poll: a hidden page gets no animation frame to poll in, and the
    // game must hold and flush its store while it still can, as an app does on its way to the
    // background.
    void noteAway() {
        const bool nowAway = hidden || blurred;
        if (nowAway == away) return;
        away = nowAway;
        if (nowAway) {
            InputEvent{InputEvent::Kind::FocusLost}.applyTo(InputSystem::current());
            return;
        }
        hear({InputEvent::Kind::FocusGained});
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* touches, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* mouse, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* key, void* self);
    static EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* self);
    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* change, void* self);
    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self);

    void listen(bool on);
};

EM_BOOL WindowEvents::Source::onTouch(int type, const EmscriptenTouchEvent* touches, void* self) {
    auto& source = *static_cast<Source*>(self);
    using Kind = InputEvent::Kind;
    const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::TouchDown
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::TouchMove
                                                           : Kind::TouchUp;
    for (int i = 0; i < touches->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = touches->touches[i];
        if (!touch.isChanged) continue;
        InputEvent event{kind};
        event.position = {static_cast<float>(touch.targetX), static_cast<float>(touch.targetY)};
        source.hear(event, touch.identifier);
    }
    // Taken by the game: no scrolling, no zooming and no mouse events made up after it.
    return EM_TRUE;
}

EM_BOOL WindowEvents::Source::onMouse(int type, const EmscriptenMouseEvent* mouse, void* self) {
    auto& source = *static_cast<Source*>(self);
    using Kind = InputEvent::Kind;
    const glm::vec2 at{static_cast<float>(mouse->targetX), static_cast<float>(mouse->targetY)};
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        const glm::vec2 motion{static_cast<float>(mouse->movementX) / kPixelsPerMouseUnit,
                               -static_cast<float>(mouse->movementY) / kPixelsPerMouseUnit};
        source.hear({Kind::MouseMove, Key::None, 0, at, motion});
        return EM_TRUE;
    }
    const int button = mouseButton(mouse->button);
    if (button < 0) return EM_FALSE;
    source.hear({type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::MouseDown : Kind::MouseUp, Key::None,
                 button, at});
    return EM_TRUE;
}

EM_BOOL WindowEvents::Source::onKey(int type, const EmscriptenKeyboardEvent* key, void* self) {
    const Key gameKey = keyFromCode(key->code);
    if (gameKey == Key::None) return EM_FALSE;
    if (!key->repeat)
        static_cast<Source*>(self)->hear(
            {type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp,
             gameKey});
    // The browser keeps its own keys (reload, the developer tools, full screen).
    const std::string_view code = key->code;
    return code.size() <= 3 && code.starts_with("F") ? EM_FALSE : EM_TRUE;
}

EM_BOOL WindowEvents::Source::onFocus(int type, const EmscriptenFocusEvent*, void* self) {
    auto& source = *static_cast<Source*>(self);
    source.blurred = type == EMSCRIPTEN_EVENT_BLUR;
    source.noteAway();
    return EM_FALSE;
}

EM_BOOL WindowEvents::Source::onVisibility(int, const EmscriptenVisibilityChangeEvent* change,
                                           void* self) {
    auto& source = *static_cast<Source*>(self);
    source.hidden = change->hidden;
    source.noteAway();
    return EM_FALSE;
}

EM_BOOL WindowEvents::Source::onResize(int, const EmscriptenUiEvent*, void* self) {
    // Turning the phone, or a full screen coming or going: the canvas follows the page.
    if (page::fitCanvas()) static_cast<Source*>(self)->resized = true;
    return EM_FALSE;
}

// The page's callbacks set, or with `on` false taken away again.
void WindowEvents::Source::listen(bool on) {
    const char* canvas = page::kCanvas;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    void* self = on ? this : nullptr;
    const em_touch_callback_func touch = on ? &onTouch : nullptr;
    const em_mouse_callback_func mouse = on ? &onMouse : nullptr;
    const em_key_callback_func key = on ? &onKey : nullptr;
    const em_focus_callback_func focus = on ? &onFocus : nullptr;
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(canvas, self, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(canvas, self, EM_TRUE, mouse);
    emscripten_set_keydown_callback(window, self, EM_TRUE, key);
    emscripten_set_keyup_callback(window, self, EM_TRUE, key);
    emscripten_set_blur_callback(window, self, EM_TRUE, focus);
    emscripten_set_focus_callback(window, self, EM_TRUE, focus);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, on ? &onVisibility : nullptr);
    emscripten_set_resize_callback(window, self, EM_TRUE, on ? &onResize : nullptr);
}

WindowEvents::WindowEvents() : source_(std::make_unique<Source>()) {
    source_->listen(true);
}

WindowEvents::~WindowEvents() {
    source_->listen(false);
}

void WindowEvents::poll(glm::vec2 size, glm::vec2 windowSize, Frame& frame) {
    size_ = size;
    windowSize_ = glm::max(windowSize, glm::vec2(1.f));
    frame.input.clear();
    frame.closeRequested = false;
    frame.resized = source_->resized;
    // The page's canvas keeps what was drawn on it; nothing is lost that must be drawn again.
    frame.exposed = false;
    source_->resized = false;
    using Kind = InputEvent::Kind;
    for (Source::Heard& heard : source_->heard) {
        InputEvent event = heard.event;
        const bool touch = event.kind == Kind::TouchDown || event.kind == Kind::TouchMove ||
                           event.kind == Kind::TouchUp;
        const bool pointer = touch || event.kind == Kind::MouseDown ||
                             event.kind == Kind::MouseUp || event.kind == Kind::MouseMove;
        if (pointer) event.position = pointAt(event.position.x, event.position.y);
        if (touch) event.id = fingerFor(heard.finger);
        if (event.kind == Kind::TouchUp) fingerLifted(heard.finger);
        frame.input.push_back(event);
    }
    source_->heard.clear();
}

// The browser calls the game once an animation frame and gives it no loop of its own to put to
// sleep: there is never anything to wait for here.
bool WindowEvents::waitForEvent(double) {
    return false;
}

}  // namespace engine
