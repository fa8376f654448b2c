#pragma once

#include "platform/core/Registry.h"

// Flashes the damage overlay for half a second each time the player is hurt; the scene binds
// TakeDamage to whatever reports the hurt.
class DamageManager : public engine::Behaviour {
public:
    float damageAmount = 0.f;  // read by nothing
    engine::Ref<engine::SceneObject> damageImage;

    void TakeDamage();

    static void reflect(engine::Reflector<DamageManager>& r);
};
