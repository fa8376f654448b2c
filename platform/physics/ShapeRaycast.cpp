/*
 * Finds where a ray enters a single collision object. raycastShape() picks a solver by the shape's
 * type: spheres, boxes and capsules are solved by formula, and anything else goes through Bullet's
 * ray test with a ClosestRay collecting the result. The solvers take a unit direction, so the ray
 * parameter is a distance in world units and can be compared with `reach` directly. `distance` and
 * `normal` are written only on a hit.
 */
#include "platform/physics/ShapeRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

namespace engine {
namespace {

constexpr btScalar kParallel = 1e-12f;
// Stands for no hit: it is larger than any finite reach, so the range tests reject it, and
// std::min prefers a real hit.
constexpr btScalar kNever = std::numeric_limits<btScalar>::infinity();

// The first entry of a ray starting outside a ball; kNever when it misses or starts inside.
btScalar enterBall(const btVector3& origin, const btVector3& direction, const btVector3& center,
                   btScalar radius) {
    const btVector3 offset = origin - center;
    const btScalar outside = offset.length2() - radius * radius;
    if (outside <= 0) return kNever;
    const btScalar along = offset.dot(direction);
    // With a unit direction the quadratic's leading factor is 1. A ball of radius 2 whose centre
    // lies 5 straight ahead gives outside = 21, along = -5, square = 4 and t = 5 - 2 = 3.
    const btScalar square = along * along - outside;
    if (square < 0) return kNever;
    const btScalar t = -along - std::sqrt(square);
    return t >= 0 ? t : kNever;
}

bool sphere(const btSphereShape& shape, const btTransform& pose, const btVector3& origin,
            const btVector3& direction, btScalar reach, btScalar& distance, btVector3& normal) {
    const btVector3 center = pose.getOrigin();
    const btScalar t = enterBall(origin, direction, center, shape.getRadius());
    if (t > reach) return false;
    distance = t;
    normal = (origin + direction * t - center).normalized();
    return true;
}

bool box(const btBoxShape& shape, const btTransform& pose, const btVector3& worldOrigin,
         const btVector3& worldDirection, btScalar reach, btScalar& distance, btVector3& normal) {
    const btVector3 origin = pose.invXform(worldOrigin);
    // The transpose undoes a pure rotation, so the direction keeps its length and distances found
    // in the box's frame hold in the world.
    const btVector3 direction = pose.getBasis().transpose() * worldDirection;
    const btVector3 half = shape.getHalfExtentsWithMargin();
    // The ray is inside the box while it is between all three pairs of faces at once: from the
    // latest entry to the earliest exit. With half extents of 1, a ray from x = -5 along +x
    // through the middle gets enter = 4 and leave = 6.
    btScalar enter = -kNever;
    btScalar leave = kNever;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces never crosses them: it misses if it runs outside them,
        // else this axis sets no limit.
        if (std::abs(direction[axis]) < kParallel) {
            if (std::abs(origin[axis]) > half[axis]) return false;
            continue;
        }
        btScalar near = (-half[axis] - origin[axis]) / direction[axis];
        btScalar far = (half[axis] - origin[axis]) / direction[axis];
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            enterAxis = axis;
        }
        leave = std::min(leave, far);
    }
    // Starting inside (enter < 0) is no hit, nor is a box behind or out of reach.
    if (enterAxis < 0 || enter < 0 || enter > leave || enter > reach) return false;
    btVector3 face(0, 0, 0);
    face[enterAxis] = direction[enterAxis] > 0 ? -1 : 1;
    distance = enter;
    normal = pose.getBasis() * face;
    return true;
}

btVector3 nearestOnSegment(const btVector3& point, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar length2 = ab.length2();
    if (length2 <= 0) return a;
    return a + ab * std::clamp((point - a).dot(ab) / length2, btScalar(0), btScalar(1));
}

// A capsule is a cylinder between two balls; a ray from outside first enters it where it first
// enters one of the three.
bool capsule(const btCapsuleShape& shape, const btTransform& pose, const btVector3& origin,
             const btVector3& direction, btScalar reach, btScalar& distance, btVector3& normal) {
    const btScalar radius = shape.getRadius();
    btVector3 axis(0, 0, 0);
    axis[shape.getUpAxis()] = shape.getHalfHeight();
    const btVector3 a = pose(-axis);
    const btVector3 b = pose(axis);
    if ((origin - nearestOnSegment(origin, a, b)).length2() <= radius * radius) return false;

    // The capsule lies inside the endless cylinder round its axis: a ray that never enters that
    // cylinder, or enters it out of reach, misses the capsule, and one that enters it on the
    // capsule's side enters the capsule there. Only the others need the end balls.
    btScalar t = kNever;
    const btVector3 ab = b - a;
    const btScalar length2 = ab.length2();
    if (length2 > 0) {
        // The side of the cylinder: |(p - a) x ab| = radius |ab| for p = origin + s direction.
        const btVector3 ao = origin - a;
        const btScalar abDir = ab.dot(direction);
        const btScalar abAo = ab.dot(ao);
        // Squared and expanded, the equation is qa s^2 + 2 qb s + qc = 0. For a = (0, -1, 0), b =
        // (0, 1, 0), radius 1 and a ray from (5, 0, 0) along -x, qa = 4, qb = -20, qc = 96, square
        // = 16 and s = (20 - 4) / 4 = 4.
        const btScalar qa = length2 - abDir * abDir;
        const btScalar qb = length2 * direction.dot(ao) - abAo * abDir;
        const btScalar qc = length2 * ao.length2() - abAo * abAo - radius * radius * length2;
        const btScalar square = qb * qb - qa * qc;
        // For a ray along the axis qa is close to 0 and cannot be divided by; the end balls settle
        // that case.
        if (qa > kParallel) {
            if (square < 0) return false;
            const btScalar s = (-qb - std::sqrt(square)) / qa;
            if (s > reach) return false;
            const btScalar along = abAo + s * abDir;
            // `along` runs from 0 at `a` to length2 at `b`; outside that range the ray enters the
            // endless cylinder beyond the capsule's ends. A negative s means the ray starts inside
            // the cylinder or already past it.
            if (s >= 0 && along >= 0 && along <= length2) t = s;
        }
    }
    if (t == kNever)
        t = std::min(enterBall(origin, direction, a, radius),
                     enterBall(origin, direction, b, radius));
    if (t > reach) return false;
    const btVector3 point = origin + direction * t;
    distance = t;
    // Measured from the nearest point of the axis, the normal is right for the side and the round
    // ends alike.
    normal = (point - nearestOnSegment(point, a, b)).normalized();
    return true;
}

class ClosestRay : public btCollisionWorld::RayResultCallback {
public:
    ClosestRay() {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                  btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // Narrowing the fraction makes Bullet pass over later hits that are farther away.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
    btVector3 normal{0, 0, 0};
};

bool anyShape(const btCollisionObject& object, const btVector3& origin, const btVector3& direction,
              btScalar reach, btScalar& distance, btVector3& normal) {
    ClosestRay closest;
    const btVector3 to = origin + direction * reach;
    btCollisionWorld::rayTestSingle(
        btTransform(btQuaternion::getIdentity(), origin),
        btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(&object),
        object.getCollisionShape(), object.getWorldTransform(), closest);
    if (!closest.hasHit()) return false;
    // The fraction is of the whole ray: 0.25 with a reach of 20 is a distance of 5.
    distance = closest.m_closestHitFraction * reach;
    normal = closest.normal.fuzzyZero() ? -direction : closest.normal.normalized();
    return true;
}

}  // namespace

bool raycastShape(const btCollisionObject& object, const btVector3& origin,
                  const btVector3& direction, btScalar reach, btScalar& distance,
                  btVector3& normal) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return sphere(static_cast<const btSphereShape&>(shape), pose, origin, direction, reach,
                          distance, normal);
        case BOX_SHAPE_PROXYTYPE:
            return box(static_cast<const btBoxShape&>(shape), pose, origin, direction, reach,
                       distance, normal);
        case CAPSULE_SHAPE_PROXYTYPE:
            return capsule(static_cast<const btCapsuleShape&>(shape), pose, origin, direction,
                           reach, distance, normal);
        default:
            return anyShape(object, origin, direction, reach, distance, normal);
    }
}

}  // namespace engine
