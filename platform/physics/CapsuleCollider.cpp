/*
 * Turns radius, height and axis into one of Bullet's three capsule shapes, scaled with the object.
 * Each setter stores its value before calling settingsChanged().
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/Registry.h"

namespace engine {

void CapsuleCollider::reflect(Reflector<CapsuleCollider>& r) {
    reflectTrigger(r);
    reflectCenter(r);
    r.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}
REGISTER_BEHAVIOUR(CapsuleCollider);

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    settingsChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    settingsChanged();
}

void CapsuleCollider::setDirection(Direction direction) {
    direction_ = direction;
    settingsChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) const {
    // The enum's order X, Y, Z doubles as the index into the scale, so it must not change.
    const int axis = static_cast<int>(direction_);
    // A capsule stays round, so the larger of the two scales across the axis sets its radius.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::abs(radius_) * across;
    // Bullet's length leaves out the round ends: height 2 and radius 0.5 give 1. At zero the
    // capsule is a ball.
    const float length = std::max(0.f, std::abs(height_) * scale[axis] - 2.f * radius);
    switch (direction_) {
        case Direction::X:
            return std::make_unique<btCapsuleShapeX>(radius, length);
        case Direction::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, length);
        case Direction::Y:
            break;
    }
    return std::make_unique<btCapsuleShape>(radius, length);
}

}  // namespace engine
