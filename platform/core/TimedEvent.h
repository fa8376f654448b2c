#pragma once

#include "platform/core/Registry.h"
#include "platform/core/SceneEvent.h"

namespace engine {

// Scene timing without code: once the object is active, `onElapsed` fires after `delay` seconds
// of game time. Cut-scenes end this way and scenes kick off their opening steps with it.
class TimedEvent : public Behaviour {
public:
    float delay = 0.f;
    SceneEvent onElapsed;

    void onEnable() override { startSequence(fireAfterDelay()); }

    static void reflect(Reflector<TimedEvent>& r);

private:
    Sequence fireAfterDelay();
};

}  // namespace engine
