/*
 * Turns a finger on the control into a held button and key in the InputSystem. The id of the
 * pressing finger doubles as the held state, which pairs each press with one release, whether that
 * comes from the finger lifting or from a disable.
 */
#include "platform/input/InputButton.h"

#include "platform/input/InputSystem.h"

namespace engine {

void InputButton::reflect(Reflector<InputButton>& r) {
    r.field("button", &InputButton::button).field("key", &InputButton::key);
}
REGISTER_BEHAVIOUR(InputButton);

void InputButton::onDisable() {
    release();
}

// A second finger on a held control changes nothing; the first one's lift lets go.
void InputButton::onPointerDown(const PointerEvent& event) {
    if (isHeld()) return;
    pointerId_ = event.pointerId;
    InputSystem& input = InputSystem::current();
    if (!button.empty()) input.buttonDown(button);
    if (key != Key::None) input.keyDown(key);
}

void InputButton::onPointerUp(const PointerEvent& event) {
    if (event.pointerId == pointerId_) release();
}

void InputButton::release() {
    // A disable with no finger down ends here, so no release is fed for a press that was never
    // made.
    if (!isHeld()) return;
    // Cleared before the lookup, so the control counts as let go even when there is no engine or
    // input system to tell.
    pointerId_ = kNoPointer;
    Engine* engine = Engine::currentOrNull();
    auto* input = engine ? engine->system<InputSystem>() : nullptr;
    if (!input) return;
    if (!button.empty()) input->buttonUp(button);
    if (key != Key::None) input->keyUp(key);
}

}  // namespace engine
