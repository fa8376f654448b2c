#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"

namespace engine {
namespace {

// A point in the camera's own plane has no projection; it is taken as this far in front.
constexpr float kMinimumDepth = 1e-6f;

// A screen narrower than this sees as far to the sides as this one would: an upright phone would
// otherwise see a slit of the world, with the held items off its edges. The squarest sideways
// screen the game is played on, so every sideways screen keeps the field of view as it is set.
constexpr float kNarrowestViewAspect = 4.f / 3.f;
// The view grows taller for that at most this many times over; past it the picture stretches
// badly toward its top and bottom, and the tallest phones see a little less to the sides.
constexpr float kMostWidening = 2.f;

float aspectRatio() {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

// Half the view's height at a depth of one, for a set vertical field of view on `aspect`.
float tanHalfHeight(float fieldOfView, float aspect) {
    const float widening = std::clamp(kNarrowestViewAspect / aspect, 1.f, kMostWidening);
    return std::tan(glm::radians(fieldOfView) * 0.5f) * widening;
}

Camera* firstCamera(bool mainCameraTagOnly) {
    for (SceneObject* root : Engine::current().roots()) {
        if (root->isDestroyed()) continue;
        for (Camera* camera : root->getComponentsInChildren<Camera>()) {
            if (!camera->isActiveAndEnabled()) continue;
            if (mainCameraTagOnly && !camera->object().compareTag("MainCamera")) continue;
            return camera;
        }
    }
    return nullptr;
}

}  // namespace

Camera* Camera::main() {
    if (Camera* tagged = firstCamera(true)) return tagged;
    return firstCamera(false);
}

void Camera::setFieldOfView(float degrees) {
    fieldOfView_ = std::clamp(degrees, 1.f, 179.f);
}

float Camera::drawnFieldOfView(float aspect) const {
    return glm::degrees(2.f * std::atan(tanHalfHeight(fieldOfView_, aspect)));
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 local = transform().inverseTransformDirection(world - transform().position());
    float depth = local.z;
    if (std::fabs(depth) < kMinimumDepth) depth = kMinimumDepth;
    const float tanHalf = tanHalfHeight(fieldOfView_, aspectRatio());
    const float ndcX = local.x / (depth * tanHalf * aspectRatio());
    const float ndcY = local.y / (depth * tanHalf);
    return {(ndcX + 1.f) * 0.5f * static_cast<float>(Screen::width()),
            (ndcY + 1.f) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const float tanHalf = tanHalfHeight(fieldOfView_, aspectRatio());
    const float ndcX = screen.x / static_cast<float>(Screen::width()) * 2.f - 1.f;
    const float ndcY = screen.y / static_cast<float>(Screen::height()) * 2.f - 1.f;
    const glm::vec3 local{ndcX * screen.z * tanHalf * aspectRatio(), ndcY * screen.z * tanHalf,
                          screen.z};
    return transform().position() + transform().transformDirection(local);
}

void Camera::awake() {
    setFieldOfView(fieldOfView_);
}

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView_)
        .field("nearClipPlane", &Camera::nearClipPlane_)
        .field("farClipPlane", &Camera::farClipPlane_);
}

REGISTER_BEHAVIOUR(Camera);

}  // namespace engine
