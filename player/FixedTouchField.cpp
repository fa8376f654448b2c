#include "player/FixedTouchField.h"

#include "platform/input/Input.h"

REGISTER_BEHAVIOUR(FixedTouchField);

void FixedTouchField::reflect(engine::Reflector<FixedTouchField>&) {}

void FixedTouchField::update() {
    if (!Pressed) {
        TouchDist = {0.f, 0.f};
        return;
    }
    const glm::vec2 position = pointerPosition();
    TouchDist = position - PointerOld;
    PointerOld = position;
}

// The pressing finger is found by its id, not by its place in the touch list: when the thumb on
// the joystick lifts, the look finger moves up the list but keeps its id. The mouse, which has
// no touch, is read where it is.
glm::vec2 FixedTouchField::pointerPosition() const {
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.fingerId == PointerId) return touch.position;
    }
    return engine::Input::mousePosition();
}

void FixedTouchField::onPointerDown(const engine::PointerEvent& event) {
    Pressed = true;
    PointerId = event.pointerId;
    PointerOld = event.position;
}

void FixedTouchField::onPointerUp(const engine::PointerEvent&) {
    Pressed = false;
}
