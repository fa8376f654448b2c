/*
 * Passes a pointer's press and release on to the scene's bindings, which are invoked without the
 * event's own details.
 */
#include "platform/ui/EventTrigger.h"

namespace engine {

void EventTrigger::reflect(Reflector<EventTrigger>& r) {
    r.field("pointerDown", &EventTrigger::pointerDown).field("pointerUp", &EventTrigger::pointerUp);
}
REGISTER_BEHAVIOUR(EventTrigger);

void EventTrigger::onPointerDown(const PointerEvent&) {
    pointerDown.invoke();
}

void EventTrigger::onPointerUp(const PointerEvent&) {
    pointerUp.invoke();
}

}  // namespace engine
