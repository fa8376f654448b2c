#include "player/RotateObject.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Time.h"
#include "platform/input/Input.h"

REGISTER_BEHAVIOUR(RotateObject);

void RotateObject::reflect(engine::Reflector<RotateObject>& r) {
    r.field("Sensitivity", &RotateObject::Sensitivity)
        .op("RotateOBJ", &RotateObject::RotateOBJ)
        .op("ReturnRotateOBJ", &RotateObject::ReturnRotateOBJ)
        .op("HideMouse", &RotateObject::HideMouse);
}

void RotateObject::update() {
    isRotating = engine::Input::getButton("Fire1");
    if (isRotating) RotateOBJ();
    ReturnRotateOBJ();
    HideMouse();
}

// The mouse movement goes straight into a quaternion's vector part: for the small movements of
// a frame, a turn of about twice as many radians about the world's x and y axes.
void RotateObject::RotateOBJ() {
    const float frameTime = engine::Time::deltaTime();
    const float aboutX = engine::Input::getAxis("Mouse Y") * Sensitivity * frameTime;
    const float aboutY = engine::Input::getAxis("Mouse X") * Sensitivity * frameTime;
    const glm::quat turn(1.f, aboutX, aboutY, 0.f);
    transform().setRotation(glm::normalize(turn * transform().rotation()));
}

void RotateObject::ReturnRotateOBJ() {
    if (!isRotating) transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

void RotateObject::HideMouse() {
    engine::Input::setCursorLockMode(isRotating ? engine::CursorLockMode::Locked
                                                : engine::CursorLockMode::None);
    engine::Input::setCursorVisible(!isRotating);
}
