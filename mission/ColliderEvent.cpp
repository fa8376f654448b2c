/*
 * Runs the scene event when an entering collider's object carries TriggerTag; other tags are
 * ignored, and repeat entries run it again.
 */
#include "mission/ColliderEvent.h"

#include "platform/physics/Collider.h"

REGISTER_BEHAVIOUR(ColliderEvent);

void ColliderEvent::reflect(engine::Reflector<ColliderEvent>& r) {
    r.field("TriggerTag", &ColliderEvent::TriggerTag).field("Event", &ColliderEvent::Event);
}

void ColliderEvent::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag(TriggerTag)) Event.invoke();
}
