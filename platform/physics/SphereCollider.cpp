/*
 * Supplies a collider's ball shape: setRadius() stores the number and reports the change, and
 * makeShape() builds a Bullet sphere from it.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/Registry.h"

namespace engine {

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    reflectTrigger(r);
    reflectCenter(r);
    r.field("radius", &SphereCollider::radius_);
}
REGISTER_BEHAVIOUR(SphereCollider);

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    settingsChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) const {
    // A radius of 0.5 under scale (1, 3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(std::abs(radius_) *
                                           std::max({scale.x, scale.y, scale.z}));
}

}  // namespace engine
