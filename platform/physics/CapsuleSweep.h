#pragma once

#include <LinearMath/btScalar.h>
#include <LinearMath/btVector3.h>

class btCapsuleShape;
class btCollisionObject;

namespace engine {

// Overlaps shallower than this are touching, not penetrating.
inline constexpr float kTouchDepth = 1.0e-4f;

// How an upright capsule's sweep meets one collision object, where that can be told without
// Bullet's general sweep.
enum class Meeting { kMisses, kMeets, kUnsure };

// Where a sweep that meets the object first touches it: how far the swept shape travelled, the
// point on the object's surface, and the contact normal, pointing back at the swept shape.
struct SweepContact {
    btScalar distance = 0;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// The upright (Y) capsule moving by `motion` from `from` against one collision object: boxes and
// upright capsules are worked out exactly where the answer is plain, and anything Bullet alone
// can settle (other shapes, corners, grazes, starting in touch) is kUnsure.
Meeting meetShape(const btCapsuleShape& capsule, const btVector3& from, const btVector3& motion,
                  const btCollisionObject& object, SweepContact& contact);

}  // namespace engine
