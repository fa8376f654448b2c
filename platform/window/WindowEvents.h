#pragma once

#include <map>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif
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
    };

    // Everything SDL has queued, into `frame` (whose lists keep their capacity). The screen is
    // `size` drawable pixels, SDL reporting the mouse in `windowSize` units.
    void poll(glm::vec2 size, glm::vec2 windowSize, Frame& frame);

private:
#ifndef __EMSCRIPTEN__
    void take(const SDL_Event& event, Frame& frame);
    glm::vec2 mousePoint(int x, int y) const;
    glm::vec2 fingerPoint(float x, float y) const;
    int fingerFor(SDL_FingerID finger);

    glm::vec2 size_{1.f};
    glm::vec2 windowSize_{1.f};
    std::map<SDL_FingerID, int> fingers_;
#endif
};

}  // namespace engine
