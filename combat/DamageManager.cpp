/*
 * Starts a half-second flash of `damageImage` each time the `TakeDamage` operation runs, without
 * touching any health value itself.
 */
#include "combat/DamageManager.h"

#include "combat/Flash.h"

REGISTER_BEHAVIOUR(DamageManager);

void DamageManager::reflect(engine::Reflector<DamageManager>& r) {
    r.field("damageAmount", &DamageManager::damageAmount)
        .field("damageImage", &DamageManager::damageImage)
        .op("TakeDamage", &DamageManager::TakeDamage);
}

void DamageManager::TakeDamage() {
    startSequence(flash(damageImage, 0.5));
}
