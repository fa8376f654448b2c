/*
 * Each enable starts a new coroutine that waits out the delay and then invokes the event.
 */
#include "platform/core/TimedEvent.h"

namespace engine {

REGISTER_BEHAVIOUR(TimedEvent);

void TimedEvent::reflect(Reflector<TimedEvent>& r) {
    r.field("delay", &TimedEvent::delay).field("onElapsed", &TimedEvent::onElapsed);
}

Sequence TimedEvent::fireAfterDelay() {
    // The wait suspends even for a delay of 0, so the event fires in a later frame, not inside
    // onEnable.
    co_await wait(delay);
    onElapsed.invoke();
}

}  // namespace engine
