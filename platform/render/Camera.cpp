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

float aspectRatio() {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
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

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 local = transform().inverseTransformDirection(world - transform().position());
    float depth = local.z;
    if (std::fabs(depth) < kMinimumDepth) depth = kMinimumDepth;
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float ndcX = local.x / (depth * tanHalf * aspectRatio());
    const float ndcY = local.y / (depth * tanHalf);
    return {(ndcX + 1.f) * 0.5f * static_cast<float>(Screen::width()),
            (ndcY + 1.f) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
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
