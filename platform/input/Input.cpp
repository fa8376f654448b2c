/*
 * Gives game code a static view of the player's input by passing each call to the current
 * InputSystem. Input state lives there, not here; what this layer adds is range checks for touch
 * indexes and mouse buttons, so a bad number reads as no input.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace engine {

float Input::getAxis(std::string_view name) {
    // The flag asks for the raw value; false leaves the keyboard's part eased.
    return InputSystem::current().axis(name, false);
}

float Input::getAxisRaw(std::string_view name) {
    return InputSystem::current().axis(name, true);
}

bool Input::getButton(std::string_view name) {
    return InputSystem::current().button(name);
}

bool Input::getButtonDown(std::string_view name) {
    return InputSystem::current().buttonPressed(name);
}

bool Input::getButtonUp(std::string_view name) {
    return InputSystem::current().buttonReleased(name);
}

bool Input::getKey(Key key) {
    return InputSystem::current().key(key);
}

bool Input::getKeyDown(Key key) {
    return InputSystem::current().keyPressed(key);
}

bool Input::getKeyUp(Key key) {
    return InputSystem::current().keyReleased(key);
}

bool Input::anyKey() {
    return InputSystem::current().anyKey();
}

int Input::touchCount() {
    return static_cast<int>(touches().size());
}

// The result refers either into the current touch list or to the shared `none`, so copy a touch to
// keep it beyond a change of that list. With two touches, indexes 0 and 1 are valid, while -1 and
// 2 give `none`.
const Touch& Input::touch(int index) {
    // Out of range reads as a finger that is already gone, as nothing here throws.
    static const Touch none{-1, {0.f, 0.f}, {0.f, 0.f}, TouchPhase::Canceled};
    const std::vector<Touch>& list = touches();
    if (index < 0 || index >= static_cast<int>(list.size())) return none;
    return list[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return InputSystem::current().touches();
}

glm::vec2 Input::mousePosition() {
    return InputSystem::current().mousePosition();
}

bool Input::getMouseButton(int button) {
    // Without this check another number would be turned into some unrelated key.
    if (button < 0 || button > 2) return false;
    // Mouse buttons are read as keys counted up from Key::Mouse0, so those three values must stay
    // consecutive in the enum.
    return InputSystem::current().key(static_cast<Key>(static_cast<int>(Key::Mouse0) + button));
}

CursorLockMode Input::cursorLockMode() {
    return InputSystem::current().cursorLockMode();
}

void Input::setCursorLockMode(CursorLockMode mode) {
    InputSystem::current().setCursorLockMode(mode);
}

bool Input::cursorVisible() {
    return InputSystem::current().cursorVisible();
}

void Input::setCursorVisible(bool visible) {
    InputSystem::current().setCursorVisible(visible);
}

}  // namespace engine
