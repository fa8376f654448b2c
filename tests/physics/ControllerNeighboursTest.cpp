#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::testing {
namespace {

class NeighboursTest : public PhysicsTest {
protected:
    PhysicsWorld& world() { return *engine.system<PhysicsWorld>(); }

    // What the world once found by testing every controller against the collider's bounds.
    std::vector<CharacterController*> everyControllerNear(const Collider& collider) const {
        std::vector<CharacterController*> found;
        if (collider.isTrigger() || !collider.inBullet()) return found;
        const btBroadphaseProxy* moved = collider.collisionObject().getBroadphaseHandle();
        for (CharacterController* controller : controllers) {
            if (controller == &collider || !controller->inBullet()) continue;
            const btBroadphaseProxy* near = controller->collisionObject().getBroadphaseHandle();
            const btScalar width = controller->skinWidth();
            const btVector3 skin(width, width, width);
            if (TestAabbAgainstAabb2(moved->m_aabbMin, moved->m_aabbMax, near->m_aabbMin - skin,
                                     near->m_aabbMax + skin))
                found.push_back(controller);
        }
        return found;
    }

    // Every collider's near controllers as the whole list finds them; the number of pairs found.
    int expectSameControllersNearEveryCollider(const std::string& when) {
        int pairs = 0;
        for (Collider* collider : colliders) {
            std::vector<CharacterController*> near = world().controllersNear(*collider);
            std::vector<CharacterController*> expected = everyControllerNear(*collider);
            std::sort(near.begin(), near.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(near, expected) << when << ": " << collider->object().name();
            pairs += static_cast<int>(expected.size());
        }
        return pairs;
    }

    std::vector<CharacterController*> controllers;
    std::vector<Collider*> colliders;
};

// A crowd of controllers of many sizes and skins among boxes, some of them trigger volumes, on a
// ground that holds them all: the broadphase finds just the controllers near each collider that
// testing every controller finds, as placed, after they all move, and after skins change.
TEST_F(NeighboursTest, TheBroadphaseFindsTheControllersNearAColliderThatTheWholeListFinds) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> across(-6.f, 6.f);
    std::uniform_real_distribution<float> size(0.2f, 2.f);
    colliders.push_back(&box(place("Ground", {0, -0.5f, 0}), {20, 1, 20}));
    for (int i = 0; i < 60; ++i) {
        SceneObject& body = place("Body " + std::to_string(i), {across(random), 1, across(random)});
        auto& controller = body.addComponent<CharacterController>();
        controller.setRadius(size(random) / 3.f);
        controller.setHeight(size(random) * 1.5f);
        controller.setSkinWidth(size(random) / 10.f);
        controllers.push_back(&controller);
        colliders.push_back(&controller);
    }
    for (int i = 0; i < 60; ++i) {
        SceneObject& thing = place("Box " + std::to_string(i), {across(random), 1, across(random)});
        colliders.push_back(&box(thing, {size(random), size(random), size(random)}, i % 5 == 0));
    }
    frames(3);
    EXPECT_GT(expectSameControllersNearEveryCollider("as placed"), 100)
        << "too few controllers near anything to show the search";

    for (Collider* collider : colliders) {
        if (collider->object().name() == "Ground") continue;
        collider->transform().setPosition({across(random), 1, across(random)});
    }
    Physics::syncTransforms();
    expectSameControllersNearEveryCollider("after moving");

    // One skin far wider than the others, and one shrunk to nothing.
    controllers[7]->setSkinWidth(3.f);
    controllers[8]->setSkinWidth(0.f);
    expectSameControllersNearEveryCollider("after the skins changed");
    frames(1);
    expectSameControllersNearEveryCollider("a frame later");

    // Around a move the gathered colliders stand for the broadphase, where they reach.
    for (int i = 0; i < 60; i += 7) {
        const glm::vec3 at = controllers[i]->transform().position();
        world().gatherAround(*controllers[i], at - glm::vec3(2.f), at + glm::vec3(2.f));
        expectSameControllersNearEveryCollider("gathered round " + std::to_string(i));
        world().forgetGathered();
    }
}

// The colliders gathered round a move stand for the broadphase only inside their box and only
// while nothing else changes: a sweep beyond the box, a box added after the gathering and a box
// moved away are all seen as they are.
TEST_F(NeighboursTest, SweepsSeeTheWorldAsItIsBeyondTheGatheredBoxAndAfterItChanges) {
    CharacterController& mover = player({0, 0, 0});
    SceneObject& nearWall = solidBox("Near wall", {2, 1, 0}, {0.2f, 2, 2});
    solidBox("Far wall", {-10, 1, 0}, {0.2f, 2, 2});
    frames(1);
    const auto& capsule = static_cast<const btConvexShape&>(*mover.shape());
    const glm::vec3 from = mover.transform().position();
    const auto sweep = [&](const glm::vec3& motion) {
        SweepHit hit;
        return world().sweep(capsule, from, from + motion, mover.object(), hit)
                   ? hit.collider->object().name()
                   : std::string("nothing");
    };
    world().gatherAround(mover, from - glm::vec3(3), from + glm::vec3(3));
    EXPECT_EQ(sweep({2, 0, 0}), "Near wall");
    EXPECT_EQ(sweep({-12, 0, 0}), "Far wall");
    EXPECT_EQ(sweep({0, 0, 2}), "nothing");

    solidBox("New wall", {0, 1, 1.5f}, {2, 2, 0.2f});
    EXPECT_EQ(sweep({0, 0, 2}), "New wall");

    world().gatherAround(mover, from - glm::vec3(3), from + glm::vec3(3));
    nearWall.transform().setPosition({2, 1, 5});
    Physics::syncTransforms();
    EXPECT_EQ(sweep({2, 0, 0}), "nothing");
    world().forgetGathered();
}

}  // namespace
}  // namespace engine::testing
