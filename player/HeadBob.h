#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Registry.h"
#include "platform/physics/CharacterController.h"

namespace firstPerson {

// Bobs the camera pivot while the player walks on the ground at `ToggleSpeed` or faster, tilts
// it with the bob, and eases it back toward its starting pose all the while.
class HeadBob : public engine::Behaviour {
public:
    bool Enabled = true;
    float Amount = 0.00484f;
    float Frequency = 16.f;
    float Smooth = 44.7f;
    bool EnabledRoationMovement = true;
    float RoationMovementSmooth = 10.f;
    float RoationMovementAmount = 3.f;  // degrees of tilt per unit of bob offset
    float ToggleSpeed = 3.f;
    glm::vec3 StartPos{0.f};
    glm::vec3 StartRot{0.f};
    glm::vec3 FinalRot{0.f};

    void awake() override;
    void update() override;

    static void reflect(engine::Reflector<HeadBob>& r);

private:
    void bobWhileWalking(float frameTime);
    void easeBackToStart(float frameTime);
    void tilt(float frameTime);

    engine::Ref<engine::CharacterController> player;
};

}  // namespace firstPerson
