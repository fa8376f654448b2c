#include "player/PlayerController.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/Easing.h"
#include "player/FixedTouchField.h"
#include "player/ItemChange.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(PlayerController);

void PlayerController::reflect(engine::Reflector<PlayerController>& r) {
    r.field("Camera", &PlayerController::Camera)
        .field("walkingSpeed", &PlayerController::walkingSpeed)
        .field("CroughSpeed", &PlayerController::CroughSpeed)
        .field("RuningSpeed", &PlayerController::RuningSpeed)
        .field("jumpSpeed", &PlayerController::jumpSpeed)
        .field("lookSpeed", &PlayerController::lookSpeed)
        .field("lookXLimit", &PlayerController::lookXLimit)
        .field("RunningFOV", &PlayerController::RunningFOV)
        .field("SpeedToFOV", &PlayerController::SpeedToFOV)
        .field("CroughHeight", &PlayerController::CroughHeight)
        .field("gravity", &PlayerController::gravity)
        .field("timeToRunning", &PlayerController::timeToRunning)
        .field("canMove", &PlayerController::canMove)
        .field("isClimbing", &PlayerController::isClimbing)
        .field("CroughKey", &PlayerController::CroughKey)
        .field("handsAnim", &PlayerController::handsAnim)
        .field("gunAnim", &PlayerController::gunAnim)
        .field("flashLightAnim", &PlayerController::flashLightAnim)
        .field("axeAnim", &PlayerController::axeAnim)
        .field("touchpad", &PlayerController::touchpad)
        .field("jumpSound", &PlayerController::jumpSound)
        .field("landed", &PlayerController::landed)
        .field("grassSteps", &PlayerController::grassSteps)
        .field("gravelSteps", &PlayerController::gravelSteps)
        .field("roadSteps", &PlayerController::roadSteps)
        .field("strideLength", &PlayerController::strideLength)
        .field("runningStride", &PlayerController::runningStride)
        .field("stepsTaken", &PlayerController::stepsTaken)
        .op("OnShiftPressedDown", &PlayerController::OnShiftPressedDown)
        .op("OnShiftPressedUp", &PlayerController::OnShiftPressedUp)
        .op("JumpSound", &PlayerController::JumpSound)
        .op("LandSound", &PlayerController::LandSound);
}

namespace {

const glm::vec3 kUp{0.f, 1.f, 0.f};
// The way up must be clear this far above the camera before a crouch ends.
constexpr float kHeadroom = 0.8f;
// Only the level's own geometry (layer 0) can hold the player down.
constexpr std::uint32_t kHeadroomLayers = engine::Physics::layerBit(0);

// The first footfall comes this share of a stride after the player sets off, so a step is heard
// as soon as the body moves, not a whole stride later.
constexpr float kFirstStep = 0.25f;
// How far below the body's centre the ground is looked for, beyond half its height, and on
// which layers: the level's own geometry, not a zombie or a trigger volume.
constexpr float kGroundReach = 0.3f;
constexpr std::uint32_t kGroundLayers = engine::Physics::layerBit(0);

// What the ground is made of, read from its object's name: the level's roads and its gravel
// paths are named so; everything else underfoot is grass and soil.
enum class Surface { Grass, Gravel, Road };

Surface surfaceNamed(std::string_view name) {
    if (name.find("Road") != std::string_view::npos) return Surface::Road;
    if (name.find("Gravel") != std::string_view::npos) return Surface::Gravel;
    if (name.find("Path") != std::string_view::npos) return Surface::Gravel;
    return Surface::Grass;
}

const char* trueOrFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void PlayerController::start() {
    audioSource = getComponent<engine::AudioSource>();
    characterController = getComponent<engine::CharacterController>();
    cam = object().getComponentInChildren<engine::Camera>();
    if (characterController) InstallCroughHeight = characterController->height();
    if (cam) InstallFOV = cam->fieldOfView();
    RunningValue = RuningSpeed;
    WalkingValue = walkingSpeed;
}

void PlayerController::lateUpdate() {
    const float frameTime = engine::Time::deltaTime();
    fall(frameTime);
    readJoystick();
    easeRunningSpeed(frameTime);
    const glm::vec3 from = transform().position();
    moveBody(frameTime);
    animateWalking();
    stepAlong(from);
    if (canMove) look(frameTime);
    crouch(frameTime);
}

void PlayerController::OnShiftPressedDown() {
    isRunning = true;
    engine::Log::info("True");
    engine::Log::info(trueOrFalse(Moving));
}

// The fall speed is kept on landing, not reset: only a jump replaces it.
void PlayerController::fall(float frameTime) {
    if (!grounded() && !isClimbing) moveDirection.y -= gravity * frameTime;
}

// Uses the running speed of the previous frame: the easing below comes after.
void PlayerController::readJoystick() {
    const float speed = isRunning ? RunningValue : WalkingValue;
    vertical = canMove ? speed * engine::Input::getAxis("Vertical") : 0.f;
    horizontal = canMove ? speed * engine::Input::getAxis("Horizontal") : 0.f;
}

void PlayerController::easeRunningSpeed(float frameTime) {
    RunningValue =
        isRunning ? ease(RunningValue, RuningSpeed, timeToRunning * frameTime) : WalkingValue;
}

// The two directions are added as they are: a diagonal is faster than a straight line.
void PlayerController::moveBody(float frameTime) {
    const float keep = moveDirection.y;
    moveDirection = transform().forward() * vertical + transform().right() * horizontal;
    const bool jumps = engine::Input::getButton("Jump") && canMove && grounded() && !isClimbing;
    moveDirection.y = jumps ? jumpSpeed : keep;
    if (characterController) characterController->move(moveDirection * frameTime);
}

void PlayerController::animateWalking() {
    Moving = horizontal != 0.f || vertical != 0.f;
    if (Moving) {
        setOnHeldItem("isWalking");
        return;
    }
    clearOnAllItems("isWalking");
}

// A footfall each stride of ground the body really covered on its feet: none standing, in the
// air or pushing against a wall, and quicker when running. Steps are one-shots, so a jump's or
// landing's sound on the same source neither cuts them nor is cut by them.
void PlayerController::stepAlong(const glm::vec3& from) {
    const float stride = isRunning ? runningStride : strideLength;
    if (!Moving || !grounded() || stride <= 0.f) {
        groundToNextStep = kFirstStep * stride;
        return;
    }
    glm::vec3 moved = transform().position() - from;
    moved.y = 0.f;
    groundToNextStep -= glm::length(moved);
    if (groundToNextStep > 0.f) return;
    groundToNextStep += stride;
    const auto& steps = stepsUnderfoot();
    if (!audioSource || steps.empty()) return;
    audioSource->playOneShot(steps[static_cast<std::size_t>(stepsTaken) % steps.size()]);
    ++stepsTaken;
}

// The surface under the body's centre; grass where nothing of the level is below.
const std::vector<const engine::AudioClip*>& PlayerController::stepsUnderfoot() const {
    const float reach =
        (characterController ? characterController->height() / 2.f : 1.f) + kGroundReach;
    engine::RaycastHit hit;
    Surface surface = Surface::Grass;
    if (engine::Physics::raycast(transform().position(), -kUp, reach, kGroundLayers, hit) &&
        hit.collider)
        surface = surfaceNamed(hit.collider->object().name());
    switch (surface) {
        case Surface::Road:
            return roadSteps.empty() ? grassSteps : roadSteps;
        case Surface::Gravel:
            return gravelSteps.empty() ? grassSteps : gravelSteps;
        default:
            return grassSteps;
    }
}

// The turn follows the finger's travel in this frame, with no frame-time factor; the camera
// pivot's tilt eases toward the look angle. Both axes take the same degrees per pixel, so a
// slanted drag turns and tilts along the finger's own slant.
void PlayerController::look(float frameTime) {
    const glm::vec2 travel = touchpad ? touchpad->TouchDist : glm::vec2{0.f};
    Lookvertical = -travel.y;
    Lookhorizontal = travel.x;
    const float perPixel = degreesPerPixel();
    rotationX = glm::clamp(rotationX - perPixel * travel.y, -lookXLimit, lookXLimit);
    if (Camera) {
        engine::Transform& pivot = Camera->transform();
        pivot.setLocalRotation(easeRotation(
            pivot.localRotation(), engine::quatFromEuler({rotationX, 0.f, 0.f}), 5.f * frameTime));
    }
    transform().setRotation(transform().rotation() *
                            glm::angleAxis(glm::radians(Lookhorizontal * perPixel), kUp));

    const bool sprinting = isRunning && Moving;
    if (cam) {
        const float target = sprinting ? RunningFOV : InstallFOV;
        cam->setFieldOfView(ease(cam->fieldOfView(), target, SpeedToFOV * frameTime));
    }
    if (sprinting) {
        setOnHeldItem("isRunning");
    } else {
        clearOnAllItems("isRunning");
    }
}

// Crouching works while the player cannot move, so a paused player stays crouched.
void PlayerController::crouch(float frameTime) {
    if (!characterController) return;
    if (engine::Input::getKey(CroughKey)) {
        isCrough = true;
        characterController->setHeight(
            ease(characterController->height(), CroughHeight, 5.f * frameTime));
        WalkingValue = ease(WalkingValue, CroughSpeed, 6.f * frameTime);
        return;
    }
    standUp(frameTime);
}

// A low ceiling keeps the crouched height and speed until the way up is clear.
void PlayerController::standUp(float frameTime) {
    if (blockedAbove()) return;
    if (characterController->height() == InstallCroughHeight) return;
    isCrough = false;
    characterController->setHeight(
        ease(characterController->height(), InstallCroughHeight, 6.f * frameTime));
    WalkingValue = ease(WalkingValue, walkingSpeed, 4.f * frameTime);
}

bool PlayerController::grounded() const {
    return characterController && characterController->isGrounded();
}

bool PlayerController::blockedAbove() const {
    if (!cam) return false;
    engine::RaycastHit hit;
    return engine::Physics::raycast(cam->transform().position(), transform().up(), kHeadroom,
                                    kHeadroomLayers, hit);
}

engine::Animator* PlayerController::heldItemAnimator() const {
    if (!ItemChange::instance) return nullptr;
    switch (ItemChange::instance->ItemIdInt) {
        case ItemChange::kLantern:
            return flashLightAnim.get();
        case ItemChange::kEmptyHands:
            return handsAnim.get();
        case ItemChange::kGun:
            return gunAnim.get();
        case ItemChange::kAxe:
            return axeAnim.get();
        default:
            return nullptr;
    }
}

// Only the held item's controller is set; the others keep what they had.
void PlayerController::setOnHeldItem(std::string_view parameter) {
    if (engine::Animator* animator = heldItemAnimator()) animator->setBool(parameter, true);
}

void PlayerController::clearOnAllItems(std::string_view parameter) {
    for (const auto* animator : {&handsAnim, &gunAnim, &flashLightAnim, &axeAnim}) {
        if (*animator) (*animator)->setBool(parameter, false);
    }
}

// The clip is taken off and put back, so it plays from its start even when it is the same.
void PlayerController::playFromStart(const engine::AudioClip* clip) {
    if (!audioSource) return;
    audioSource->setClip(nullptr);
    audioSource->setClip(clip);
    audioSource->play();
}

}  // namespace firstPerson
