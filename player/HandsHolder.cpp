/*
 * Moves the hands in two stages: bob and drift change the targets `FinalPos` and `FinalRot`, and
 * the transform then eases toward them. The order in `update` matters: drift, bob, run key,
 * easing. A bob therefore shows in the frame that adds it, while a changed amplitude first counts
 * in the next one.
 */
#include "player/HandsHolder.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "player/Easing.h"
#include "player/PlayerController.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(HandsHolder);

void HandsHolder::reflect(engine::Reflector<HandsHolder>& r) {
    r.field("Enabled", &HandsHolder::Enabled)
        .field("Amount", &HandsHolder::Amount)
        .field("SprintAmount", &HandsHolder::SprintAmount)
        .field("Frequency", &HandsHolder::Frequency)
        .field("Smooth", &HandsHolder::Smooth)
        .field("EnabledRotationMovement", &HandsHolder::EnabledRotationMovement)
        .field("RotationMultipler", &HandsHolder::RotationMultipler);
}

// The hands bob from half again the crouching speed, so a crouched walk stays still.
void HandsHolder::awake() {
    player = object().getComponentInParent<engine::CharacterController>();
    const PlayerController* controller =
        player ? player->object().getComponent<PlayerController>() : nullptr;
    // Without a controller beside the character body, the threshold falls back to 1.5.
    ToggleSpeed = controller ? controller->CroughSpeed * 1.5f : 1.5f;
    AmountValue = Amount;
    StartPos = transform().localPosition();
    StartRot = transform().localEulerAngles();
}

void HandsHolder::update() {
    if (!Enabled) return;
    const float frameTime = engine::Time::deltaTime();
    driftTargetsToStart(frameTime);
    bobWhileMoving(frameTime);
    followRunKey();
    easeTowardTargets(frameTime);
}

void HandsHolder::driftTargetsToStart(float frameTime) {
    // The test looks at where the hands are, not at the targets. At 0.02 s a frame the targets
    // drift back by 2%, while the hands close 48.4% of their gap (24.2 * 0.02).
    if (!awayFrom(transform().localPosition(), StartPos)) return;
    FinalPos = ease(FinalPos, StartPos, frameTime);
    FinalRot = ease(FinalRot, StartRot, frameTime);
}

// The threshold is exclusive: moving at exactly `ToggleSpeed` leaves the hands still.
void HandsHolder::bobWhileMoving(float frameTime) {
    if (!player) return;
    if (horizontalSpeed(player->velocity()) <= ToggleSpeed) return;
    const glm::vec3 bob = bobOffset(engine::Time::time(), Frequency, 1.3f * AmountValue,
                                    2.f * AmountValue, Smooth * frameTime);
    if (player->isGrounded()) {
        FinalPos += bob;
        // With the default multiplier, a sideways bob of 0.001 adds 0.06 to the roll.
        FinalRot.z += 10.f * RotationMultipler * bob.x;
    } else {
        FinalPos += bob * 0.5f;
    }
}

// Releasing the key divides the base amplitude instead of restoring it: the swing after a run
// is narrower than before it.
void HandsHolder::followRunKey() {
    if (engine::Input::getKeyDown(engine::Key::LeftShift)) {
        // Both cases start from `Amount`, so repeated presses don't compound: 0.005 becomes 0.007
        // on press and about 0.0036 on release.
        AmountValue = Amount * SprintAmount;
    } else if (engine::Input::getKeyUp(engine::Key::LeftShift)) {
        AmountValue = Amount / SprintAmount;
    }
}

void HandsHolder::easeTowardTargets(float frameTime) {
    transform().setLocalPosition(ease(transform().localPosition(), FinalPos, Smooth * frameTime));
    // `FinalRot` keeps gathering roll even while rotation is switched off.
    if (!EnabledRotationMovement) return;
    transform().setLocalRotation(easeRotation(
        transform().localRotation(), engine::quatFromEuler(FinalRot), (Smooth / 1.5f) * frameTime));
}

}  // namespace firstPerson
