/*
 * Adds the bob straight to the local position, while the matching tilt gathers in `FinalRot` and
 * reaches the transform by easing. Each frame bobs first, then pulls position and tilt target back
 * toward the start, and tilts last, so the rotation follows the target already corrected in that
 * frame.
 */
#include "player/HeadBob.h"

#include "platform/core/Time.h"
#include "player/Easing.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(HeadBob);

void HeadBob::reflect(engine::Reflector<HeadBob>& r) {
    r.field("Enabled", &HeadBob::Enabled)
        .field("Amount", &HeadBob::Amount)
        .field("Frequency", &HeadBob::Frequency)
        .field("Smooth", &HeadBob::Smooth)
        .field("EnabledRoationMovement", &HeadBob::EnabledRoationMovement)
        .field("RoationMovementSmooth", &HeadBob::RoationMovementSmooth)
        .field("RoationMovementAmount", &HeadBob::RoationMovementAmount)
        .field("ToggleSpeed", &HeadBob::ToggleSpeed);
}

void HeadBob::awake() {
    player = object().getComponentInParent<engine::CharacterController>();
    StartPos = transform().localPosition();
    StartRot = transform().localEulerAngles();
}

void HeadBob::update() {
    if (!Enabled) return;
    const float frameTime = engine::Time::deltaTime();
    bobWhileWalking(frameTime);
    easeBackToStart(frameTime);
    if (EnabledRoationMovement) tilt(frameTime);
}

// The threshold is inclusive: walking at exactly `ToggleSpeed` bobs.
void HeadBob::bobWhileWalking(float frameTime) {
    if (!player || !player->isGrounded()) return;
    if (horizontalSpeed(player->velocity()) < ToggleSpeed) return;
    // With the defaults the offset peaks at about 0.0077 sideways and 0.0068 upward. The fraction
    // reaches its cap of 1 at frames of about 0.022 s (1 / 44.7).
    const glm::vec3 bob = bobOffset(engine::Time::time(), Frequency, Amount * 1.6f, Amount * 1.4f,
                                    Smooth * frameTime);
    transform().setLocalPosition(transform().localPosition() + bob);
    // A sideways bob of 0.004 adds -0.012 to the pitch and 0.012 to the roll.
    FinalRot += glm::vec3(-bob.x, -bob.y, bob.x) * RoationMovementAmount;
}

void HeadBob::easeBackToStart(float frameTime) {
    // Position decides for both: once it is back at the start, `FinalRot` stays as it is too.
    if (!awayFrom(transform().localPosition(), StartPos)) return;
    transform().setLocalPosition(ease(transform().localPosition(), StartPos, frameTime));
    FinalRot = ease(FinalRot, StartRot, frameTime);
}

void HeadBob::tilt(float frameTime) {
    transform().setLocalRotation(easeRotation(transform().localRotation(),
                                              engine::quatFromEuler(FinalRot),
                                              RoationMovementSmooth * frameTime));
}

}  // namespace firstPerson
