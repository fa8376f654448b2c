/*
 * Turns a press of "Fire1" into a shot, holding further presses back until the gap set by the fire
 * rate has passed. A shot first plays its animation, effect and sound, then casts a ray along the
 * forward direction of startingPos and logs the name of the body it strikes.
 */
#include "combat/GunController.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

REGISTER_BEHAVIOUR(GunController);

void GunController::reflect(engine::Reflector<GunController>& r) {
    r.field("damage", &GunController::damage)
        .field("range", &GunController::range)
        .field("fireRate", &GunController::fireRate)
        .field("fireEffect", &GunController::fireEffect)
        .field("startingPos", &GunController::startingPos)
        .field("gunSound", &GunController::gunSound)
        .field("nextTimeToFire", &GunController::nextTimeToFire)
        .op("Shoot", &GunController::Shoot);
}

void GunController::start() {
    gunAnimation = getComponent<engine::Animator>();
}

void GunController::update() {
    // Only a press fires: holding the button does not. The fire rate runs on game time, so while
    // the game is paused at most one shot fires.
    const float now = static_cast<float>(engine::Time::time());
    if (!engine::Input::getButtonDown("Fire1") || now < nextTimeToFire) return;
    // The next allowed time is counted from this shot: at a rate of 15, a shot at 2.0 s holds
    // presses back until about 2.067 s.
    nextTimeToFire = now + 1.f / fireRate;
    Shoot();
}

// Also bound as an op: a scene event that calls it fires at once, neither checking nor moving
// nextTimeToFire.
void GunController::Shoot() {
    if (gunAnimation) gunAnimation->setTrigger("isShooting");
    if (fireEffect) fireEffect->play();
    if (gunSound) gunSound->play();
    if (!startingPos) return;
    const engine::Transform& from = startingPos->transform();
    engine::RaycastHit hit;
    if (engine::Physics::raycast(from.position(), from.forward(), range, hit)) {
        engine::Log::error(hit.body->name());
    }
}
