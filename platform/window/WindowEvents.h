#pragma once

#include <map>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"

namespace engine {

// Takes SDL's events in and turns them into the game's input events: keys by their place on the
// keyboard (W is where W is on any layout), the mouse as pointer 0, each finger as a pointer of
// its own from 1 up (the lowest free one, as a phone numbers touches), focus changes. Window
// events that are no input (closing, resizing) are reported apart.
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

    // Everything SDL has queued, into `frame` (whose lists keep their capacity). The screen is
    // `size` drawable pixels, SDL reporting the mouse in `windowSize` units.
    void poll(glm::vec2 size, glm::vec2 windowSize, Frame& frame);
    // Sleeps until SDL has an event for poll() or `seconds` have passed, whichever comes first;
    // true when an event is waiting. A touch or a key wakes it at once.
    static bool waitForEvent(double seconds);

private:
    void take(const SDL_Event& event, Frame& frame);
    glm::vec2 mousePoint(int x, int y) const;
    glm::vec2 fingerPoint(float x, float y) const;
    int fingerFor(SDL_FingerID finger);

    glm::vec2 size_{1.f};
    glm::vec2 windowSize_{1.f};
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine
