#include "player/SmoothMouse.h"

#include <cmath>
#include <numeric>

#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

REGISTER_BEHAVIOUR(SmoothMouse);

void SmoothMouse::reflect(engine::Reflector<SmoothMouse>& r) {
    r.field("axes", &SmoothMouse::axes)
        .field("sensitivityX", &SmoothMouse::sensitivityX)
        .field("sensitivityY", &SmoothMouse::sensitivityY)
        .field("minimumX", &SmoothMouse::minimumX)
        .field("maximumX", &SmoothMouse::maximumX)
        .field("minimumY", &SmoothMouse::minimumY)
        .field("maximumY", &SmoothMouse::maximumY)
        .field("frameCounter", &SmoothMouse::frameCounter);
}

namespace {

const glm::vec3 kUp{0.f, 1.f, 0.f};
// A positive vertical angle looks up, against the tilt of the local x axis.
const glm::vec3 kLeft{-1.f, 0.f, 0.f};

}  // namespace

float SmoothMouse::ClampAngle(float angle, float min, float max) {
    angle = std::fmod(angle, 360.f);
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

// A body under the camera would otherwise tip over with the turns.
void SmoothMouse::start() {
    if (auto* body = getComponent<engine::RigidBody>()) body->setFreezeRotation(true);
    originalRotation = transform().localRotation();
}

void SmoothMouse::update() {
    const bool turns = axes != RotationAxes::MouseY;
    const bool tilts = axes != RotationAxes::MouseX;
    glm::quat rotation = originalRotation;
    if (turns) {
        rotAverageX = smoothed(rotationX, rotArrayX, engine::Input::getAxis("Mouse X"),
                               sensitivityX, minimumX, maximumX);
        rotation *= glm::angleAxis(glm::radians(rotAverageX), kUp);
    }
    if (tilts) {
        rotAverageY = smoothed(rotationY, rotArrayY, engine::Input::getAxis("Mouse Y"),
                               sensitivityY, minimumY, maximumY);
        rotation *= glm::angleAxis(glm::radians(rotAverageY), kLeft);
    }
    transform().setLocalRotation(rotation);
}

// Adds this frame's movement, keeps the angle in the history (dropping the oldest once the
// history is `frameCounter` long, so it holds one fewer), and returns the clamped mean.
float SmoothMouse::smoothed(float& rotation, std::vector<float>& history, float mouse,
                            float sensitivity, float min, float max) const {
    rotation += mouse * sensitivity;
    history.push_back(rotation);
    if (static_cast<float>(history.size()) >= frameCounter) history.erase(history.begin());
    const float mean = history.empty() ? 0.f
                                       : std::accumulate(history.begin(), history.end(), 0.f) /
                                             static_cast<float>(history.size());
    return ClampAngle(mean, min, max);
}
