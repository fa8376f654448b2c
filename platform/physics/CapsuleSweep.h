#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btScalar.h>
#include <LinearMath/btVector3.h>

class btCapsuleShape;

namespace engine {

// Overlaps shallower than this are touching, not penetrating.
inline constexpr float kTouchDepth = 1.0e-4f;

// How an upright capsule's sweep meets one collision object, where that can be told without
// Bullet's general sweep.
enum class Meeting { kMisses, kMeets, kUnsure };

// Where a sweep that meets the object first touches it: how far the swept shape travelled, the
// point on the object's surface, and the contact normal, pointing back at the swept shape.
struct SweepContact {
    btScalar distance;
    btVector3 point;
    btVector3 normal;
};

// The meetings with a box and with a capsule, each told where it is defined.
Meeting meetBox(const btCapsuleShape& capsule, const btVector3& from, const btVector3& motion,
                const btCollisionObject& object, SweepContact& contact);
Meeting meetCapsule(const btCapsuleShape& capsule, const btVector3& from, const btVector3& motion,
                    const btCollisionObject& object, SweepContact& contact);

// The upright (Y) capsule moving by `motion` from `from` against one collision object: boxes and
// upright capsules are worked out exactly where the answer is plain, and anything Bullet alone
// can settle (other shapes, corners, grazes, starting in touch) is kUnsure. Inline, as every
// sweep asks it of everything near.
inline Meeting meetShape(const btCapsuleShape& capsule, const btVector3& from,
                         const btVector3& motion, const btCollisionObject& object,
                         SweepContact& contact) {
    switch (object.getCollisionShape()->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return meetBox(capsule, from, motion, object, contact);
        case CAPSULE_SHAPE_PROXYTYPE:
            return meetCapsule(capsule, from, motion, object, contact);
        default:
            return Meeting::kUnsure;
    }
}

}  // namespace engine
