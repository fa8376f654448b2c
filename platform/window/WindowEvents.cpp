/*
 * Drains SDL's event queue into a Frame: input events in the order SDL hands them out, and window
 * changes as flags beside them. poll stores the screen and window sizes first, because take turns
 * pointer positions into screen pixels with them through pointAt. Finger numbers outlive a single
 * poll, held from a finger's first event until its lift. waitForEvent only sleeps until something
 * is queued, so a poll must follow to take it in.
 */
#include "platform/window/WindowEvents.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/common.hpp>

#include "platform/sdl/Sdl.h"
#include "platform/window/SdlKeys.h"

namespace engine {
namespace {

// SDL counts the middle button as 2 and the right as 3, while the game has right 1 and middle 2,
// so subtracting one would swap them. Further buttons give nullopt and take drops them.
std::optional<int> mouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return std::nullopt;
    }
}

}  // namespace

// SDL's queue: nothing to hold between frames.
struct WindowEvents::Source {
    static void take(WindowEvents& events, const SDL_Event& event, Frame& frame);
};

WindowEvents::WindowEvents() = default;

WindowEvents::~WindowEvents() = default;

void WindowEvents::poll(glm::vec2 size, glm::vec2 windowSize, Frame& frame) {
    size_ = size;
    // At least 1 each way, since pointAt divides by this and a zero size would give infinite or
    // NaN positions.
    windowSize_ = glm::max(windowSize, glm::vec2(1.f));
    // Reset before the SDL check, so a reused frame never repeats the last poll's events.
    frame.input.clear();
    frame.closeRequested = false;
    frame.resized = false;
    frame.exposed = false;
    if (!sdl::ready()) return;
    SDL_Event event;
    while (sdl::PollEvent(&event))
        Source::take(*this, event, frame);
}

// A negative wait counts as 0, and 0.0162 s becomes 17 ms. False means that the time ran out, the
// wait failed or SDL is not loaded; in the last case it returns without sleeping.
bool WindowEvents::waitForEvent(double seconds) {
    // Rounded up: waking a little late costs a millisecond, waking early another round.
    const int milliseconds = static_cast<int>(std::ceil(std::max(seconds, 0.0) * 1000.0));
    if (!sdl::ready()) return false;
    // With no event to fill in, SDL leaves the event in its queue for poll().
    return sdl::WaitEventTimeout(nullptr, milliseconds) == 1;
}

void WindowEvents::Source::take(WindowEvents& events, const SDL_Event& event, Frame& frame) {
    using Kind = InputEvent::Kind;
    auto& out = frame.input;
    const auto mousePoint = [&events](int x, int y) {
        return events.pointAt(static_cast<float>(x), static_cast<float>(y));
    };
    // SDL gives fingers as fractions of the window.
    const auto fingerPoint = [&events](const SDL_TouchFingerEvent& finger) {
        // In an 800x600 window with a 1600x1200 drawable, a finger at (0.25, 0.25) is at (200,
        // 150) in window units and (400, 900) on the screen, whose y runs upward.
        return events.pointAt(finger.x * events.windowSize_.x, finger.y * events.windowSize_.y);
    };
    switch (event.type) {
        case SDL_QUIT:
            frame.closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back({Kind::FocusLost});
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                out.push_back({Kind::FocusGained});
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) frame.resized = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) frame.exposed = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key repeats its SDL_KEYDOWN; only the first counts as a press.
            if (event.key.repeat) break;
            const Key key = keyFromScancode(event.key.keysym.scancode);
            if (key == Key::None) break;
            out.push_back({event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const std::optional<int> button = mouseButton(event.button.button);
            // A mouse event made from a touch would double the finger's own event.
            if (!button || event.button.which == SDL_TOUCH_MOUSEID) break;
            out.push_back({event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp,
                           Key::None, *button, mousePoint(event.button.x, event.button.y)});
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // Negated y, to agree with the upward y of pointAt.
            const glm::vec2 motion{static_cast<float>(event.motion.xrel) / kPixelsPerMouseUnit,
                                   -static_cast<float>(event.motion.yrel) / kPixelsPerMouseUnit};
            out.push_back({Kind::MouseMove, Key::None, 0,
                           mousePoint(event.motion.x, event.motion.y), motion});
            break;
        }
        case SDL_FINGERDOWN:
            out.push_back({Kind::TouchDown, Key::None, events.fingerFor(event.tfinger.fingerId),
                           fingerPoint(event.tfinger)});
            break;
        case SDL_FINGERMOTION:
            out.push_back({Kind::TouchMove, Key::None, events.fingerFor(event.tfinger.fingerId),
                           fingerPoint(event.tfinger)});
            break;
        case SDL_FINGERUP:
            out.push_back({Kind::TouchUp, Key::None, events.fingerFor(event.tfinger.fingerId),
                           fingerPoint(event.tfinger)});
            // Only after fingerFor has read the number: erased earlier, the finger would be
            // entered anew and its number stay taken.
            events.fingerLifted(event.tfinger.fingerId);
            break;
        default:
            break;
    }
}

}  // namespace engine
