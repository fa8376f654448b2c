/*
 * Builds a Bullet box from the size and the object's scale, and tells which of its faces a contact
 * belongs to. The face test reads extents and margin from the Bullet shape, not from the size
 * field, so it measures the scaled box. Setting a size stores it first and then calls
 * settingsChanged().
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <limits>

#include <btBulletCollisionCommon.h>

#include "platform/core/Registry.h"
#include "platform/physics/BulletMath.h"

namespace engine {
namespace {

// Bullet rounds a box's edges by its margin; thin boxes get a thinner one so they stay boxes.
constexpr float kLargestMargin = 0.04f;
// How near a face a contact point may be and still be on it.
constexpr float kOnFace = 0.01f;

}  // namespace

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    reflectTrigger(r);
    reflectCenter(r);
    r.field("size", &BoxCollider::size_);
}
REGISTER_BEHAVIOUR(BoxCollider);

void BoxCollider::setSize(const glm::vec3& size) {
    size_ = size;
    settingsChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) const {
    const glm::vec3 half = glm::abs(size_) * scale * 0.5f;
    auto box = std::make_unique<btBoxShape>(toBullet(half));
    // Half the thinnest half extent, up to the cap: 0.02 gives a margin of 0.01, and 0.08 or more
    // gives 0.04.
    box->setMargin(std::min(kLargestMargin, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

glm::vec3 BoxCollider::surfaceNormal(const glm::vec3& point, const glm::vec3& contactNormal,
                                     int) const {
    const auto* box = static_cast<const btBoxShape*>(shape());
    if (!box) return contactNormal;
    const btTransform& pose = worldPose();
    const btVector3 local = pose.invXform(toBullet(point));
    const btVector3 half = box->getHalfExtentsWithMargin();
    const float near = box->getMargin() + kOnFace;
    // Stays the answer when the point is near no face.
    glm::vec3 best = contactNormal;
    float bestUp = -std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.f, 1.f}) {
            // Points beyond a face pass too. With a half extent of 0.5 and a margin of 0.04, 0.46
            // outwards counts and 0.44 does not.
            if (side * local[axis] < half[axis] - near) continue;
            btVector3 face(0, 0, 0);
            face[axis] = side;
            const glm::vec3 normal = toGlm(pose.getBasis() * face);
            if (normal.y > bestUp) {
                bestUp = normal.y;
                best = normal;
            }
        }
    }
    return best;
}

}  // namespace engine
