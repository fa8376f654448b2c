#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/input/Key.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

class FixedTouchField;

namespace firstPerson {

// The first-person body: the joystick walks and runs it, gravity and the jump button move it up
// and down, a finger on the touch area turns it and tilts the camera pivot, the crouch key
// lowers it, and the held item's walking and running animations follow. It runs late in the
// frame, so it reads the finger travel the touch area measured in this frame.
class PlayerController : public engine::Behaviour {
public:
    // Scene settings.
    engine::Ref<engine::SceneObject> Camera;  // the pivot that carries the vertical look
    float walkingSpeed = 3.f;
    float CroughSpeed = 1.f;
    float RuningSpeed = 4.f;
    float jumpSpeed = 6.f;
    float lookSpeed = 2.f;  // degrees per pixel of finger travel on a 1280-pixel-wide screen
    float lookXLimit = 80.f;
    float RunningFOV = 65.f;
    float SpeedToFOV = 4.f;
    float CroughHeight = 1.f;
    float gravity = 20.f;
    float timeToRunning = 2.f;  // a rate per second, not a duration
    bool canMove = true;
    bool isClimbing = false;
    engine::Key CroughKey = engine::Key::LeftControl;
    engine::Ref<engine::Animator> handsAnim;
    engine::Ref<engine::Animator> gunAnim;
    engine::Ref<engine::Animator> flashLightAnim;
    engine::Ref<engine::Animator> axeAnim;
    engine::Ref<FixedTouchField> touchpad;
    const engine::AudioClip* jumpSound = nullptr;
    const engine::AudioClip* landed = nullptr;
    // A footfall's variations on each surface underfoot, and the ground covered between two
    // footfalls walking and running.
    std::vector<const engine::AudioClip*> grassSteps;
    std::vector<const engine::AudioClip*> gravelSteps;
    std::vector<const engine::AudioClip*> roadSteps;
    float strideLength = 1.2f;
    float runningStride = 1.6f;

    // What the view sway and the bobbing read.
    engine::Ref<engine::CharacterController> characterController;
    glm::vec3 moveDirection{0.f};  // its vertical part carries over from frame to frame
    bool isRunning = false;
    bool Moving = false;
    float vertical = 0.f;
    float horizontal = 0.f;
    float Lookvertical = 0.f;
    float Lookhorizontal = 0.f;
    float WalkingValue = 0.f;
    int stepsTaken = 0;  // footfalls heard since the scene began

    void start() override;
    void lateUpdate() override;

    void OnShiftPressedDown();
    void OnShiftPressedUp() { isRunning = false; }
    void JumpSound() { playFromStart(jumpSound); }
    void LandSound() { playFromStart(landed); }

    // The turn of one pixel of finger travel on this screen: a drag across the same share of the
    // screen's width turns as far on a small phone as on a wide monitor.
    float degreesPerPixel() const { return lookSpeed / engine::Screen::widthScale(); }
    float lookAngle() const { return rotationX; }
    bool crouching() const { return isCrough; }
    float runningSpeed() const { return RunningValue; }

    static void reflect(engine::Reflector<PlayerController>& r);

private:
    void fall(float frameTime);
    void readJoystick();
    void easeRunningSpeed(float frameTime);
    void moveBody(float frameTime);
    void animateWalking();
    void look(float frameTime);
    void crouch(float frameTime);
    void standUp(float frameTime);
    bool grounded() const;
    bool blockedAbove() const;
    engine::Animator* heldItemAnimator() const;
    void setOnHeldItem(std::string_view parameter);
    void clearOnAllItems(std::string_view parameter);
    void playFromStart(const engine::AudioClip* clip);
    void stepAlong(const glm::vec3& from);
    const std::vector<const engine::AudioClip*>& stepsUnderfoot() const;

    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Camera> cam;
    bool isCrough = false;
    float InstallCroughHeight = 0.f;
    float rotationX = 0.f;
    float InstallFOV = 60.f;
    float RunningValue = 0.f;
    float groundToNextStep = 0.f;
};

}  // namespace firstPerson
