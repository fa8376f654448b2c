#pragma once

#include <glm/vec2.hpp>

#include "platform/input/Key.h"

namespace engine {

class InputSystem;

// One thing a player did, as the window takes it from the devices and as a recording writes it
// down: a key, the mouse (its buttons, its moves), a finger, or the window's focus. Applying
// the same events between the same frames plays the same game, which is what makes a recorded
// session replay.
//
// The mouse is pointer 0 on the screen (its left button presses and drags like a finger, so the
// touch controls work with it), fingers are pointers 1 and up; positions are screen pixels from
// the bottom-left corner. Losing the focus sends the application to the background.
struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        TouchDown,
        TouchMove,
        TouchUp,
        FocusLost,
        FocusGained,
    };
    static constexpr int kMousePointer = 0;

    Kind kind = Kind::KeyDown;
    Key key = Key::None;      // keys
    int id = 0;               // the mouse button (0 left, 1 right, 2 middle) or the finger
    glm::vec2 position{0.f};  // mouse and fingers
    glm::vec2 motion{0.f};    // mouse moves, in "Mouse X" and "Mouse Y" units

    void applyTo(InputSystem& input) const;
};

}  // namespace engine
