#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Registry.h"
#include "platform/physics/CharacterController.h"

namespace firstPerson {

// Bobs the hands while the player moves faster than `ToggleSpeed`, half as much in the air and
// without the roll, with a wider or narrower swing after the run key goes down or up, and eases
// them toward a target pose that drifts back to the start.
class HandsHolder : public engine::Behaviour {
public:
    bool Enabled = true;
    float Amount = 0.005f;
    float SprintAmount = 1.4f;
    float Frequency = 13.f;
    float Smooth = 24.2f;
    bool EnabledRotationMovement = true;
    float RotationMultipler = 6.f;  // roll per unit of sideways bob, applied ten times over
    float ToggleSpeed = 1.5f;       // replaced on creation from the player's crouch speed
    float AmountValue = 0.f;
    glm::vec3 StartPos{0.f};
    glm::vec3 StartRot{0.f};
    glm::vec3 FinalPos{0.f};
    glm::vec3 FinalRot{0.f};

    void awake() override;
    void update() override;

    static void reflect(engine::Reflector<HandsHolder>& r);

private:
    void driftTargetsToStart(float frameTime);
    void bobWhileMoving(float frameTime);
    void followRunKey();
    void easeTowardTargets(float frameTime);

    engine::Ref<engine::CharacterController> player;
};

}  // namespace firstPerson
