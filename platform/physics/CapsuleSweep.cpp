#include "platform/physics/CapsuleSweep.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

namespace engine {
namespace {

// A capsule landing on a box's face is worked out here only on faces this upward, and only
// this far in from the face's rounded edges.
constexpr float kSteepestFace = 0.5f;
constexpr float kOffFlat = 1.0e-3f;
// A capsule passing this far clear of a shape misses it for Bullet too: Bullet's sweep counts
// a thousandth of a unit as touching.
constexpr float kClearOfFace = 2.0e-3f;
// A capsule's axis this near the vertical is upright.
constexpr float kUpright = 1.0f - 1.0e-6f;
// Meeting a capsule this nearly side-on, Bullet may as well stop the sweep as let it pass.
constexpr float kSideOn = 1.0e-2f;
// A ray this nearly vertical has no level part.
constexpr float kParallel = 1.0e-12f;

}  // namespace

// Whether an upright capsule moving by `motion` meets a box, when that is easily told: the box
// lies wholly below the plane of its most upward face, so a capsule above that plane that never
// comes nearer to it than a touch misses the box; one coming straight down lands where the ball
// of its bottom touches the plane, if that point is on the face's flat part. Near an edge or a
// corner, on a face too steep, or moving toward the face any other way, Bullet has to tell.
Meeting meetBox(const btCapsuleShape& capsule, const btVector3& from, const btVector3& motion,
                const btCollisionObject& object, SweepContact& contact) {
    const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btTransform& pose = object.getWorldTransform();
    const btMatrix3x3& basis = pose.getBasis();
    int axis = 1;
    btScalar up = -1;
    for (int k = 0; k < 3; ++k) {
        const btScalar y = std::abs(basis[1][k]);
        if (y > up) {
            up = y;
            axis = k;
        }
    }
    const btVector3 normal = basis.getColumn(axis) * (basis[1][axis] < 0 ? -1 : 1);
    if (normal.y() < kSteepestFace) return Meeting::kUnsure;
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 ball = from - btVector3(0, capsule.getHalfHeight(), 0);
    const btScalar clear =
        normal.dot(ball) - capsule.getRadius() - normal.dot(pose.getOrigin()) - half[axis];
    if (clear < kTouchDepth) return Meeting::kUnsure;
    if (std::min(clear, clear + normal.dot(motion)) > kClearOfFace) return Meeting::kMisses;
    if (motion.x() != 0 || motion.z() != 0) return Meeting::kUnsure;
    const btScalar distance = clear / normal.y();
    if (distance > -motion.y()) return Meeting::kMisses;
    const btVector3 point = ball - btVector3(0, distance, 0) - normal * capsule.getRadius();
    const btVector3 local = pose.invXform(point);
    const btScalar flat = box.getMargin() + kOffFlat;
    for (int k = 0; k < 3; ++k) {
        if (k != axis && std::abs(local[k]) > half[k] - flat) return Meeting::kUnsure;
    }
    contact = {distance, point, normal};
    return Meeting::kMeets;
}

namespace {

// Where a ray from `start`, outside the capsule, first enters the upright capsule of `radius`
// round the vertical segment from -`reach` to `reach`: on its side, where the ray's level part
// comes within the radius of the axis between the segment's ends; else on the end ball it is
// beyond there. A ray never coming within the radius of the axis, or doing so out of reach,
// misses.
bool enterUpright(const btVector3& start, const btVector3& direction, btScalar length,
                  btScalar reach, btScalar radius, btScalar& distance, btVector3& normal) {
    const btScalar level = direction.x() * direction.x() + direction.z() * direction.z();
    const btScalar along = start.x() * direction.x() + start.z() * direction.z();
    const btScalar outside = start.x() * start.x() + start.z() * start.z() - radius * radius;
    btScalar t = 0;
    if (level > kParallel) {
        const btScalar square = along * along - level * outside;
        if (square < 0) return false;
        t = (-along - std::sqrt(square)) / level;
        if (t > length) return false;
        const btScalar y = start.y() + direction.y() * t;
        if (t >= 0 && std::abs(y) <= reach) {
            distance = t;
            normal =
                btVector3(start.x() + direction.x() * t, 0, start.z() + direction.z() * t) / radius;
            return true;
        }
        t = std::max(t, btScalar(0));
    } else if (outside > 0) {
        return false;
    }
    const btVector3 ball(0, std::copysign(reach, start.y() + direction.y() * t), 0);
    const btVector3 offset = start - ball;
    const btScalar towards = offset.dot(direction);
    const btScalar square = towards * towards - (offset.length2() - radius * radius);
    if (square < 0) return false;
    t = -towards - std::sqrt(square);
    if (t < 0 || t > length) return false;
    distance = t;
    normal = (offset + direction * t) / radius;
    return true;
}

}  // namespace

// Two upright capsules touch when the moving one's centre, seen from the other's, is on the
// surface of one capsule: the two radii together round a segment as long as the two segments
// together. So the sweep is a ray against that capsule, solved as rays are. It is left to Bullet
// when the capsules start within a touch of each other, when the ray passes that capsule within
// Bullet's touching distance, or when it meets it side-on, where Bullet's answer and the exact
// one may differ in whether the sweep stops at all.
Meeting meetCapsule(const btCapsuleShape& capsule, const btVector3& from, const btVector3& motion,
                    const btCollisionObject& object, SweepContact& contact) {
    const auto& other = static_cast<const btCapsuleShape&>(*object.getCollisionShape());
    const btTransform& pose = object.getWorldTransform();
    if (std::abs(pose.getBasis().getColumn(other.getUpAxis()).y()) < kUpright)
        return Meeting::kUnsure;
    const btScalar radius = capsule.getRadius() + other.getRadius();
    const btScalar reach = capsule.getHalfHeight() + other.getHalfHeight();
    const btVector3 start = from - pose.getOrigin();
    const btVector3 onAxis(0, std::clamp(start.y(), -reach, reach), 0);
    if ((start - onAxis).length() - radius < kClearOfFace) return Meeting::kUnsure;
    const btScalar length = motion.length();
    if (!(length > 0)) return Meeting::kMisses;
    const btVector3 direction = motion / length;
    btScalar distance;
    btVector3 normal;
    if (!enterUpright(start, direction, length, reach, radius + kClearOfFace, distance, normal))
        return Meeting::kMisses;
    if (!enterUpright(start, direction, length, reach, radius, distance, normal) ||
        -normal.dot(direction) < kSideOn)
        return Meeting::kUnsure;
    // The point on the other capsule: side by side, the middle of the height the two segments
    // share (Bullet's sweep gives a point anywhere on it); on an end, that end's ball.
    const btScalar centreY = start.y() + direction.y() * distance;
    const btScalar low = std::max(-other.getHalfHeight(), centreY - capsule.getHalfHeight());
    const btScalar high = std::min(other.getHalfHeight(), centreY + capsule.getHalfHeight());
    const btScalar along =
        low <= high ? (low + high) / 2 : std::copysign(other.getHalfHeight(), centreY);
    contact.distance = distance;
    contact.normal = normal;
    contact.point = pose.getOrigin() + btVector3(0, along, 0) + normal * other.getRadius();
    return Meeting::kMeets;
}

}  // namespace engine
