#include <algorithm>
#include <cmath>
#include <random>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/ShapeRaycast.h"

namespace engine::testing {
namespace {

// Bullet's own ray test, the slow general one, as the measure of the exact ones.
bool bulletRay(const btCollisionObject& object, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal) {
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    closest.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(
        btTransform(btQuaternion::getIdentity(), from),
        btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(&object),
        object.getCollisionShape(), object.getWorldTransform(), closest);
    fraction = closest.m_closestHitFraction;
    normal = closest.m_hitNormalWorld;
    return closest.hasHit();
}

bool nearBoxEdge(const btCollisionObject& object, const btVector3& point) {
    if (object.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btVector3 local = object.getWorldTransform().invXform(point);
    const btVector3 half = box.getHalfExtentsWithMargin();
    int onFaces = 0;
    for (int axis = 0; axis < 3; ++axis)
        onFaces += std::abs(local[axis]) > half[axis] - 2 * box.getMargin();
    return onFaces >= 2;
}

// How far a point lies outside the shape's surface (negative inside).
btScalar outsideBy(const btCollisionObject& object, const btVector3& point) {
    const btVector3 local = object.getWorldTransform().invXform(point);
    const btCollisionShape& shape = *object.getCollisionShape();
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 out =
                local.absolute() - static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return std::max({out.x(), out.y(), out.z()});  // zero on the surface
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return local.length() - static_cast<const btSphereShape&>(shape).getRadius();
        default: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const int up = capsule.getUpAxis();
            btVector3 onAxis(0, 0, 0);
            onAxis[up] = std::clamp(local[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
            return (local - onAxis).length() - capsule.getRadius();
        }
    }
}

TEST(ShapeRaycastTest, AgreesWithBulletsGeneralRayTestOnBoxesBallsAndCapsules) {
    btBoxShape box(btVector3(1.5f, 0.5f, 0.8f));
    btSphereShape ball(0.7f);
    btCapsuleShape upright(0.4f, 1.2f);
    btCapsuleShapeX lying(0.3f, 2.f);
    btCollisionShape* shapes[] = {&box, &ball, &upright, &lying};

    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    int hits = 0;
    for (btCollisionShape* shape : shapes) {
        btCollisionObject object;
        object.setCollisionShape(shape);
        for (int i = 0; i < 400; ++i) {
            // A turned and moved shape, and a ray from well outside it toward somewhere near it.
            const btQuaternion turn(
                btVector3(unit(random), unit(random), unit(random)).normalized(),
                unit(random) * 3.f);
            object.setWorldTransform(btTransform(turn, btVector3(unit(random), 0, unit(random))));
            const btVector3 from =
                btVector3(unit(random), unit(random), unit(random)).normalized() * 5;
            const btVector3 aim = btVector3(unit(random), unit(random), unit(random)) * 1.5f;
            const btVector3 direction = (aim - from).normalized();
            const btScalar reach = 10;

            btScalar expectedFraction;
            btVector3 expectedNormal;
            const bool expected =
                bulletRay(object, from, from + direction * reach, expectedFraction, expectedNormal);
            btScalar distance;
            btVector3 normal;
            const bool got = raycastShape(object, from, direction, reach, distance, normal);
            // Bullet rounds a box's edges by its margin, where ours are sharp, and its cast is
            // only nearly exact: near an edge, or for a ray that barely grazes, they may differ.
            const auto doubtful = [&](btScalar along, const btVector3& n) {
                return nearBoxEdge(object, from + direction * along) ||
                       std::abs(n.dot(direction)) < 0.05f;
            };
            if ((got && doubtful(distance, normal)) ||
                (expected && doubtful(expectedFraction * reach, expectedNormal)))
                continue;
            ASSERT_EQ(got, expected) << shape->getName() << " ray " << i;
            if (!got) continue;
            ++hits;
            // Ours is exact: the point is on the surface. Bullet's cast stops within a few mm.
            EXPECT_NEAR(outsideBy(object, from + direction * distance), 0.f, 1e-4f)
                << shape->getName() << " " << i;
            EXPECT_NEAR(distance, expectedFraction * reach, 1e-2f) << shape->getName() << " " << i;
            EXPECT_GT(normal.dot(expectedNormal), 0.999f) << shape->getName() << " " << i;
            EXPECT_NEAR(normal.length(), 1.f, 1e-4f);
        }
    }
    EXPECT_GT(hits, 300) << "too few rays hit to show anything";
}

// Where a ray starts against a solid it aims at. Every ray of the game starts inside its
// caster's own body (the player's eyes, the gun's shot from them, an enemy's eyes), and must not
// meet it there: from inside a box, ball or capsule the ray passes out of it; from outside it
// meets its surface.
TEST(ShapeRaycastTest, ARayStartingInsideASolidPassesOutOfItAndOneFromOutsideMeetsIt) {
    btBoxShape box(btVector3(1.f, 1.f, 0.25f));
    btSphereShape ball(0.5f);
    btCapsuleShape upright(0.4f, 1.2f);  // radius 0.4, 2 high end to end
    struct Case {
        const char* what;
        btCollisionShape* shape;
        btVector3 from;
        btVector3 direction;
        bool hits;
        btScalar distance;
    };
    const btVector3 ahead(0, 0, 1);
    const Case cases[] = {
        {"inside a capsule, off its axis", &upright, {0.1f, 0.6f, -0.2f}, ahead, false, 0},
        {"inside a capsule's end ball", &upright, {0, -0.9f, 0}, ahead, false, 0},
        {"inside a box, aiming out of it", &box, {0.5f, 0, 0.2f}, ahead, false, 0},
        {"inside a ball", &ball, {0, 0.2f, 0}, {1, 0, 0}, false, 0},
        {"outside a capsule, toward it", &upright, {0, 0, -2}, ahead, true, 1.6f},
        {"outside a capsule, toward its end ball", &upright, {0, 3, 0}, {0, -1, 0}, true, 2.f},
        {"outside a box, toward it", &box, {0, 0, -2}, ahead, true, 1.75f},
        {"outside a capsule, away from it", &upright, {0, 0, -2}, -ahead, false, 0},
        {"outside a box, out of reach", &box, {0, 0, -12}, ahead, false, 0},
    };
    for (const Case& c : cases) {
        btCollisionObject object;
        object.setCollisionShape(c.shape);
        btScalar distance = -1;
        btVector3 normal(0, 0, 0);
        const bool hits = raycastShape(object, c.from, c.direction, 10, distance, normal);
        ASSERT_EQ(hits, c.hits) << c.what;
        if (!hits) continue;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.what;
        EXPECT_GT(normal.dot(-c.direction), 0.9999f) << c.what << ": facing the ray";
    }
}

}  // namespace
}  // namespace engine::testing
