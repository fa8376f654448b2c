/*
 * Turns the controller's scaled joystick values and vertical velocity into a small tilt around the
 * starting rotation, and eases the object toward it.
 */
#include "player/MovementEffects.h"

#include "platform/core/Time.h"
#include "player/Easing.h"
#include "player/PlayerController.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(MovementEffects);

void MovementEffects::reflect(engine::Reflector<MovementEffects>& r) {
    r.field("RotationAmount", &MovementEffects::RotationAmount)
        .field("RotationSmooth", &MovementEffects::RotationSmooth)
        .field("CanMovementFX", &MovementEffects::CanMovementFX)
        .field("MovementAmount", &MovementEffects::MovementAmount);
}

void MovementEffects::start() {
    Player = object().getComponentInParent<PlayerController>();
    InstallRotation = transform().localRotation();
}

void MovementEffects::update() {
    if (!Player) return;
    float pitch = Player->vertical * RotationAmount;
    // With the defaults, a `vertical` of 5 gives 1 degree of pitch, and falling at 4 units per
    // second takes off 2, leaving -1.
    if (CanMovementFX && Player->characterController)
        pitch += Player->characterController->velocity().y * MovementAmount;
    MovementVector = {pitch, 0.f, -(RotationAmount * Player->horizontal)};
    // The target is rebuilt from the starting rotation each frame, so tilts never add up.
    const glm::quat target =
        engine::quatFromEuler(MovementVector + engine::eulerFromQuat(InstallRotation));
    transform().setLocalRotation(easeRotation(transform().localRotation(), target,
                                              engine::Time::deltaTime() * RotationSmooth));
}

}  // namespace firstPerson
