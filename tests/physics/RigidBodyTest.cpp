/*
 * Checks how a RigidBody and its object's transform drive each other: simulation moves the
 * transform of a dynamic body, while a transform set by hand repositions a body or, for a
 * kinematic one, is its motion. Tests set up crates over a wide ground whose top is at y = 0, run
 * frames and compare the resting or measured state. At 50 frames to the second, frame counts stand
 * for time.
 */
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

namespace engine::testing {
namespace {

class RigidBodyTest : public PhysicsTest {
protected:
    void SetUp() override { solidBox("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

    SceneObject& crate(const glm::vec3& position, const glm::vec3& eulerDegrees = {0, 0, 0}) {
        SceneObject& object = solidBox("Crate", position, {1, 1, 1});
        object.transform().setLocalEulerAngles(eulerDegrees);
        // The body joins after the collider and the tilt are set, so it starts from the finished
        // pose.
        object.addComponent<RigidBody>();
        return object;
    }
};

TEST_F(RigidBodyTest, ADynamicBodyFallsUnderGravityAndComesToRestOnTheGround) {
    SceneObject& box = crate({0, 5, 0});
    RigidBody& body = *box.getComponent<RigidBody>();
    frames(25);  // half a second
    // Falling from rest for half a second covers an eighth of gravity's size in height, so a drop
    // of more than one unit needs gravity above 8.
    EXPECT_LT(box.transform().position().y, 4.f);
    EXPECT_NEAR(body.velocity().y, Physics::gravity().y * 0.5f, 0.3f);
    frames(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(body.velocity()), 0.f, 0.05f);

    // A ray meets it where it lies.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10.f, hit));
    EXPECT_EQ(hit.body, &box);
    EXPECT_NEAR(hit.point.y, 1.f, 0.02f);
}

TEST_F(RigidBodyTest, FreezingRotationKeepsATiltedBodyAsItIsTurned) {
    struct Case {
        bool frozen;
        bool keepsTilt;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        // Both crates exist during the second pass, so they stand ten units apart and can't knock
        // each other.
        SceneObject& box = crate({c.frozen ? 5.f : -5.f, 3, 0}, {0, 0, 30});
        box.getComponent<RigidBody>()->setFreezeRotation(c.frozen);
        const glm::quat tilted = box.transform().rotation();
        frames(150);
        // Exact comparison is meant: a frozen body's rotation must come through unchanged, not
        // merely close.
        const bool kept = box.transform().rotation() == tilted;
        EXPECT_EQ(kept, c.keepsTilt) << (c.frozen ? "frozen" : "free");
        if (!c.frozen) {
            // Knocked over onto a face: its up is along one of the world's axes again.
            const glm::vec3 up = box.transform().up();
            EXPECT_NEAR(std::max({std::abs(up.x), std::abs(up.y)}), 1.f, 0.01f);
        }
    }
}

TEST_F(RigidBodyTest, AFrozenBodyTurnsWithItsTransform) {
    // The free-look helper freezes the body and turns the object itself.
    SceneObject& box = crate({0, 0.5f, 0});
    box.getComponent<RigidBody>()->setFreezeRotation(true);
    frames(5);
    box.transform().setLocalEulerAngles({0, 45, 0});
    frames(5);
    EXPECT_NEAR(box.transform().localEulerAngles().y, 45.f, 1e-3f);
}

TEST_F(RigidBodyTest, TheBodyCarriesTheCollidersOfItsChildren) {
    // A body whose only collider is on a child: the child lands, and the whole object with it.
    SceneObject& barrel = place("Barrel", {0, 4, 0});
    barrel.addComponent<RigidBody>().setFreezeRotation(true);
    // The shell starts at world y = 3 and its default capsule reaches 1 below its centre. It lands
    // with its centre at 1, which leaves the barrel, one unit higher, at 2.
    SceneObject& shell = place("Shell", {0, -1, 0}, &barrel);
    shell.addComponent<CapsuleCollider>();
    frames(150);
    EXPECT_NEAR(shell.transform().position().y, 1.f, 0.02f);
    EXPECT_NEAR(barrel.transform().position().y, 2.f, 0.02f);
}

TEST_F(RigidBodyTest, VelocityAndGravityFollowTheSettings) {
    SceneObject& floating = crate({0, 10, 0});
    RigidBody& body = *floating.getComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({2, 0, 0});
    frames(50);  // one second
    EXPECT_NEAR(floating.transform().position().x, 2.f, 0.02f);
    EXPECT_NEAR(floating.transform().position().y, 10.f, 1e-3f);

    // Kinematic: moved by its transform, its velocity measured from the moves.
    body.setKinematic(true);
    // Runs one frame as kinematic first, so the next velocity is measured from this position
    // alone: 0.1 in a 0.02 second step is 5 units a second.
    frames(1);
    floating.transform().setLocalPosition(floating.transform().localPosition() +
                                          glm::vec3(0, 0, 0.1f));
    frames(1);
    EXPECT_NEAR(body.velocity().z, 0.1f / Clock::fixedStep, 1e-3f);
    EXPECT_NEAR(floating.transform().position().y, 10.f, 1e-3f) << "no gravity for kinematic";

    // The kinematic flag is still set here, so this shows which of the two takes precedence.
    body.setStatic(true);
    EXPECT_EQ(body.kind(), RigidBody::Kind::Static) << "static wins over kinematic";
    EXPECT_EQ(body.velocity(), glm::vec3(0.f));
}

TEST_F(RigidBodyTest, ABodyPlacedByItsTransformIsSimulatedFromThere) {
    SceneObject& box = crate({0, 0.5f, 0});
    frames(10);
    // Moves a body that is already being simulated. The new position has to override the simulated
    // one, or the crate would snap back to x = 0.
    box.transform().setPosition({10, 3, 0});
    frames(100);
    EXPECT_NEAR(box.transform().position().x, 10.f, 0.02f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidBodyTest, AControllerIsPushedOutOfABodyThatMovesIntoIt) {
    CharacterController& controller = player({0, 0.05f, 0});
    controller.move({0, -0.1f, 0});
    // A kinematic door swings through where the player stands.
    SceneObject& door = solidBox("Door", {1.2f, 1, 0}, {1, 2, 1});
    door.addComponent<RigidBody>().setKinematic(true);
    frames(1);
    // The door's near face goes from x = 0.7, clear of the capsule's 0.4 radius, to x = 0, through
    // the player's middle.
    door.transform().setLocalPosition({0.5f, 1, 0});
    frames(1);
    // The move has no sideways part, so any change in x comes from being pushed out. Clear of the
    // face at x = 0, the centre must be near -0.4.
    controller.move({0, -0.01f, 0});
    EXPECT_LT(controller.transform().position().x, 0.f - controller.radius() + 0.01f);
}

}  // namespace
}  // namespace engine::testing
