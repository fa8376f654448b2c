#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Registry.h"

namespace engine {

// A perspective camera at its object's position, looking along the object's forward direction.
// The field of view is vertical, in degrees; the horizontal one follows the screen's aspect, but
// a screen held upright widens the view until it sees to the sides about as far as a squarish
// sideways one, within a limit (see `drawnFieldOfView`).
class Camera final : public Behaviour {
public:
    // The first enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera on an active object, in scene order; null when there is none.
    static Camera* main();

    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);  // kept within 1..179
    // The vertical field of view the picture is drawn with on a screen `aspect` (width over
    // height) wide: the set one on sideways screens, wider on tall ones. The renderer and the
    // projections below both use it, so what is drawn and what is marked agree.
    float drawnFieldOfView(float aspect) const;
    float nearClipPlane() const { return nearClipPlane_; }
    float farClipPlane() const { return farClipPlane_; }

    // Screen pixels of a world point for the current screen size: x right and y up from the
    // bottom-left corner, z the distance in front of the camera along its forward direction in
    // world units. A z of 0 or below means the point is behind the camera and not on screen (its
    // x and y are then the mirrored projection, as the game's marker expects to correct).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // The world point at screen pixels x, y and distance z in front of the camera.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

    void awake() override;

    static void reflect(Reflector<Camera>& r);

private:
    float fieldOfView_ = 60.f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.f;
};

}  // namespace engine
