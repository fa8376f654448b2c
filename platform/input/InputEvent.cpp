/*
 * Turns one recorded or live event into calls on InputSystem, or into a pause or resume of the
 * application. Each kind reads just the fields it needs, and a left-button event is fed both as a
 * key and as a finger.
 */
#include "platform/input/InputEvent.h"

#include "platform/core/Application.h"
#include "platform/input/InputSystem.h"

namespace engine {
namespace {

Key mouseKey(int button) {
    return static_cast<Key>(static_cast<int>(Key::Mouse0) + button);
}

bool isMouseButton(int button) {
    return button >= 0 && button <= 2;
}

}  // namespace

void InputEvent::applyTo(InputSystem& input) const {
    switch (kind) {
        case Kind::KeyDown:
            input.keyDown(key);
            break;
        case Kind::KeyUp:
            input.keyUp(key);
            break;
        case Kind::MouseDown:
            // An id outside 0 to 2 drops the whole event, position included, since mouseKey would
            // turn it into some other enum value.
            if (!isMouseButton(id)) break;
            // Moved before the key goes down: setMousePosition drags the UI pointer while Mouse0
            // is held, and this is not a drag yet.
            input.setMousePosition(position);
            input.keyDown(mouseKey(id));
            // touchDown presses the UI itself, so the key goes in through keyDown; mouseButtonDown
            // would send a UI press of its own.
            if (id == 0) input.touchDown(kMousePointer, position);
            break;
        case Kind::MouseUp:
            if (!isMouseButton(id)) break;
            input.setMousePosition(position);
            input.keyUp(mouseKey(id));
            if (id == 0) input.touchUp(kMousePointer, position);
            break;
        case Kind::MouseMove:
            input.setMousePosition(position);
            input.moveMouse(motion);
            if (input.key(Key::Mouse0)) input.touchMove(kMousePointer, position);
            break;
        case Kind::TouchDown:
            input.touchDown(id, position);
            break;
        case Kind::TouchMove:
            input.touchMove(id, position);
            break;
        case Kind::TouchUp:
            input.touchUp(id, position);
            break;
        case Kind::FocusLost:
            Application::setPaused(true);
            break;
        case Kind::FocusGained:
            Application::setPaused(false);
            break;
    }
}

}  // namespace engine
