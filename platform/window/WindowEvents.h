#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"

namespace engine {

// Takes the system's events in and turns them into the game's input events: keys by their place
// on the keyboard (W is where W is on any layout), the mouse as pointer 0, each finger as a
// pointer of its own from 1 up (the lowest free one, as a phone numbers touches), focus changes.
// Window events that are no input (closing, resizing) are reported apart. On the desktop the
// events are SDL's queue; in the browser, the page's html5 events (touches, the mouse, keys, and
// the page's focus and visibility, hidden being the background a phone sends an app to).
class WindowEvents {
public:
    struct Frame {
        std::vector<InputEvent> input;  // in the order they happened
        bool closeRequested = false;
        bool resized = false;
        // The window system lost what the window showed (uncovered, restored): the frame must be
        // drawn again, changed or not.
        bool exposed = false;
    };

    WindowEvents();
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    // Everything the system has queued, into `frame` (whose lists keep their capacity). The
    // screen is `size` drawable pixels, the system reporting pointers in `windowSize` units.
    void poll(glm::vec2 size, glm::vec2 windowSize, Frame& frame);
    // Sleeps until SDL has an event for poll() or `seconds` have passed, whichever comes first;
    // true when an event is waiting. A touch or a key wakes it at once.
    static bool waitForEvent(double seconds);

private:
    // Pixels of mouse motion per unit of "Mouse X" and "Mouse Y".
    static constexpr float kPixelsPerMouseUnit = 10.f;

    struct Source;  // where the events come from: SDL's queue, or the page's callbacks
    friend struct Source;

    // A pointer at (x, y) window units from the top-left, as drawable pixels from the bottom.
    glm::vec2 pointAt(float x, float y) const;
    int fingerFor(std::int64_t finger);
    void fingerLifted(std::int64_t finger);

    glm::vec2 size_{1.f};
    glm::vec2 windowSize_{1.f};
    std::map<std::int64_t, int> fingers_;
    std::unique_ptr<Source> source_;
};

}  // namespace engine
