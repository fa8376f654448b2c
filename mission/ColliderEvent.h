#pragma once

#include <string>

#include "platform/core/Registry.h"
#include "platform/core/SceneEvent.h"

namespace engine {
class Collider;
}

// A trigger volume that runs its scene event each time something with the given tag walks in.
// The tag must match exactly, case and all.
class ColliderEvent : public engine::Behaviour {
public:
    std::string TriggerTag = "GameController";
    engine::SceneEvent Event;

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::Reflector<ColliderEvent>& r);
};
