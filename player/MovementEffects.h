#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Registry.h"

namespace firstPerson {

class PlayerController;

// Tilts its object with the player's motion: a pitch with the forward speed and the fall, a roll
// with the sideways speed, eased toward every frame. It runs before the controller's late step,
// so it follows the joystick of the previous frame.
class MovementEffects : public engine::Behaviour {
public:
    float RotationAmount = 0.2f;  // degrees per unit of the controller's scaled joystick value
    float RotationSmooth = 6.f;
    bool CanMovementFX = true;
    float MovementAmount = 0.5f;  // degrees of pitch per unit per second of vertical velocity

    glm::vec3 MovementVector{0.f};  // this frame's tilt, degrees: x pitch, z roll

    void start() override;
    void update() override;

    static void reflect(engine::Reflector<MovementEffects>& r);

private:
    engine::Ref<PlayerController> Player;
    glm::quat InstallRotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace firstPerson
