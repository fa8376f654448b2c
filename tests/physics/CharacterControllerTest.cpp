#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace engine::testing {
namespace {

constexpr float kGravity = 20.f;

// Ground whose top is at y = 0, and a controller moved the way the player controller moves it:
// a horizontal velocity, plus a vertical one that gravity grows while it is not grounded.
class ControllerTest : public PhysicsTest {
protected:
    void SetUp() override { solidBox("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

    // Moves for `seconds` at `fps` moves a second; returns the flags of every move, or-ed.
    unsigned walk(CharacterController& controller, const glm::vec3& velocity, float seconds,
                  float fps = 60.f) {
        unsigned all = 0;
        const float dt = 1.f / fps;
        for (int i = 0; i < static_cast<int>(std::lround(seconds * fps)); ++i) {
            if (!controller.isGrounded()) fall_ -= kGravity * dt;
            all |= controller.move(glm::vec3(velocity.x, fall_ + velocity.y, velocity.z) * dt);
        }
        return all;
    }

    CharacterController& standingPlayer(const glm::vec3& feet = {0, 0, 0}, float height = 2.f) {
        CharacterController& controller = player(feet + glm::vec3(0, 0.2f, 0), height);
        walk(controller, {0, 0, 0}, 0.5f);
        return controller;
    }

    float fall_ = 0.f;
};

TEST_F(ControllerTest, FallsLandsAndReportsGrounded) {
    CharacterController& controller = player({0, 3, 0});
    EXPECT_FALSE(controller.isGrounded());
    walk(controller, {0, 0, 0}, 0.2f);
    EXPECT_FALSE(controller.isGrounded()) << "still in the air";
    const unsigned flags = walk(controller, {0, 0, 0}, 1.f);
    EXPECT_TRUE(flags & CharacterController::kBelow);
    EXPECT_TRUE(controller.isGrounded());
    EXPECT_NEAR(feetOf(controller).y, controller.skinWidth(), 0.01f) << "resting on its skin";

    // Standing still in a paused frame (a move of nothing) keeps it on the ground.
    controller.move({0, 0, 0});
    EXPECT_TRUE(controller.isGrounded());
}

struct Step {
    float height;
    bool climbs;
};

class StepTest : public ControllerTest, public ::testing::WithParamInterface<Step> {};

TEST_P(StepTest, ClimbsStepsUpToItsStepOffsetOnly) {
    const Step step = GetParam();
    solidBox("Step", {5, step.height / 2.f, 0}, {6, step.height, 6});  // from x = 2 on
    CharacterController& controller = standingPlayer();
    ASSERT_FLOAT_EQ(controller.stepOffset(), 0.3f);
    walk(controller, {3, 0, 0}, 1.5f);
    const glm::vec3 feet = feetOf(controller);
    if (step.climbs) {
        EXPECT_NEAR(feet.x, 4.5f, 0.01f);
        // On the step: not in it, and no further above it than the skin width.
        EXPECT_GE(feet.y, step.height);
        EXPECT_LE(feet.y, step.height + controller.skinWidth() + 0.01f);
        EXPECT_TRUE(controller.isGrounded());
    } else {
        EXPECT_LT(feet.x, 2.f - controller.radius() + 0.01f);
        EXPECT_NEAR(feet.y, controller.skinWidth(), 0.01f);
        EXPECT_TRUE(controller.collisionFlags() & CharacterController::kSides);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, StepTest,
                         ::testing::Values(Step{0.1f, true}, Step{0.25f, true}, Step{0.3f, true},
                                           Step{0.35f, false}, Step{0.6f, false}));

TEST_F(ControllerTest, StopsAtAWallAndSlidesAlongIt) {
    solidBox("Wall", {3, 2, 0}, {0.2f, 4, 40});  // its face at x = 2.9
    CharacterController& controller = standingPlayer();
    const float stop = 2.9f - controller.radius();

    const unsigned flags = walk(controller, {4, 0, 0}, 1.f);
    EXPECT_TRUE(flags & CharacterController::kSides);
    EXPECT_NEAR(controller.transform().position().x, stop, controller.skinWidth() + 0.01f);
    EXPECT_LE(controller.transform().position().x, stop);

    // Into the wall and along it: the push into it goes, the part along it stays.
    const float z = controller.transform().position().z;
    walk(controller, {4, 0, 3}, 1.f);
    EXPECT_LE(controller.transform().position().x, stop);
    EXPECT_NEAR(controller.transform().position().z - z, 3.f, 0.05f);
    EXPECT_NEAR(controller.velocity().x, 0.f, 1e-3f);
}

struct Slope {
    float degrees;
    bool climbs;
};

class SlopeTest : public ControllerTest, public ::testing::WithParamInterface<Slope> {};

TEST_P(SlopeTest, WalksUpWalkableSlopesButNotSteepOnes) {
    const Slope slope = GetParam();
    // A long ramp rising toward +x from x = 2, its top face through (2, 0, 0).
    const float angle = glm::radians(slope.degrees);
    SceneObject& ramp = place("Ramp", {2.f + 10.f * std::cos(angle) + 0.5f * std::sin(angle),
                                       10.f * std::sin(angle) - 0.5f * std::cos(angle), 0});
    ramp.transform().setLocalEulerAngles({0, 0, slope.degrees});
    box(ramp, {20, 1, 6});
    CharacterController& controller = standingPlayer();
    ASSERT_FLOAT_EQ(controller.slopeLimit(), 45.f);
    walk(controller, {3, 0, 0}, 2.f);
    const glm::vec3 feet = feetOf(controller);
    if (slope.climbs) {
        // On the slope, where the ball of its bottom touches it off-centre, or up to the skin
        // width above that.
        const float r = controller.radius();
        const float touching = (feet.x - 2.f) * std::tan(angle) + r / std::cos(angle) - r;
        EXPECT_GE(feet.y, touching - 1e-3f);
        EXPECT_LE(feet.y, touching + controller.skinWidth() + 0.01f);
        EXPECT_GT(feet.x, 5.f);
        EXPECT_TRUE(controller.isGrounded());
    } else {
        EXPECT_LT(feet.y, controller.stepOffset());
        EXPECT_LT(feet.x, 2.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest,
                         ::testing::Values(Slope{10.f, true}, Slope{30.f, true}, Slope{40.f, true},
                                           Slope{50.f, false}, Slope{70.f, false}));

// Coming down onto the top of a lone box is worked out apart from Bullet's sweeps; it has to land
// where it lands on the same face made a mesh, which Bullet's sweeps meet, on level, leaning
// and turned boxes alike, and off the middle of the face.
TEST_F(ControllerTest, LandsOnATopFaceOfABoxAsOnTheSameFaceAsAMesh) {
    struct Case {
        glm::vec3 turn;  // Euler angles, degrees
        glm::vec3 over;  // where it drops from, off the face's middle
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}},
                          {{0, 0, 20}, {0.5f, 0, -1}},
                          {{0, 35, 30}, {-1, 0, 0.5f}},
                          {{15, 0, 40}, {0, 0, 0}},
                          {{0, 60, 10}, {1, 0, 1}}};
    const std::vector<glm::vec3> top{{-2, 0.5f, -2}, {-2, 0.5f, 2}, {2, 0.5f, 2}, {2, 0.5f, -2}};
    float z = -40.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "turned " << c.turn.x << ", " << c.turn.y << ", " << c.turn.z);
        z += 12.f;
        const glm::vec3 onBox(-20, 10, z);
        const glm::vec3 onMesh(20, 10, z);
        SceneObject& block = place("Box", onBox);
        block.transform().setLocalEulerAngles(c.turn);
        box(block, {4, 1, 4});
        SceneObject& mesh = place("Mesh", onMesh);
        mesh.transform().setLocalEulerAngles(c.turn);
        mesh.addComponent<MeshCollider>().setMesh(top, {0, 1, 2, 0, 2, 3});

        CharacterController& boxed = player(onBox + c.over + glm::vec3(0, 3, 0));
        fall_ = 0.f;
        walk(boxed, {0, 0, 0}, 1.f);
        CharacterController& meshed = player(onMesh + c.over + glm::vec3(0, 3, 0));
        fall_ = 0.f;
        walk(meshed, {0, 0, 0}, 1.f);

        EXPECT_TRUE(boxed.isGrounded());
        EXPECT_TRUE(meshed.isGrounded());
        const glm::vec3 landed = boxed.transform().position() - onBox;
        const glm::vec3 expected = meshed.transform().position() - onMesh;
        EXPECT_NEAR(landed.x, expected.x, 2e-3f);
        EXPECT_NEAR(landed.y, expected.y, 2e-3f);
        EXPECT_NEAR(landed.z, expected.z, 2e-3f);
    }
}

TEST_F(ControllerTest, CrouchesUnderACeilingItCannotStandUnder) {
    solidBox("Ceiling", {6, 2, 0}, {6, 1, 6});  // its underside at y = 1.5, from x = 3 to 9
    CharacterController& controller = standingPlayer();

    walk(controller, {3, 0, 0}, 2.f);
    EXPECT_LT(controller.transform().position().x, 3.f - controller.radius() + 0.01f)
        << "standing, it stops at the ceiling's edge";
    EXPECT_TRUE(controller.collisionFlags() & CharacterController::kSides);

    controller.setHeight(1.f);  // about its centre, so it drops onto the ground first
    walk(controller, {3, 0, 0}, 2.f);
    EXPECT_GT(controller.transform().position().x, 5.f) << "crouched, it walks under";
    EXPECT_TRUE(controller.isGrounded());
    EXPECT_NEAR(feetOf(controller).y, controller.skinWidth(), 0.02f);

    // The crouch test: a ray up from the eyes meets the ceiling, not the player's own capsule.
    RaycastHit hit;
    const glm::vec3 eyes = controller.transform().position() + glm::vec3(0, 0.3f, 0);
    ASSERT_TRUE(Physics::raycast(eyes, {0, 1, 0}, 0.8f, 1u, hit));
    EXPECT_EQ(hit.collider->object().name(), "Ceiling");

    // A jump there knocks its head.
    fall_ = 6.f;
    controller.move({0, 0.5f, 0});
    EXPECT_TRUE(controller.collisionFlags() & CharacterController::kAbove);
    EXPECT_LT(controller.transform().position().y + 0.5f, 1.5f);
}

TEST_F(ControllerTest, StandingUpPushesItOutOfTheGround) {
    CharacterController& controller = standingPlayer({0, 0, 0}, 1.f);
    controller.setHeight(2.f);  // about its centre: its bottom is now half a unit underground
    walk(controller, {0, 0, 0}, 0.1f);
    EXPECT_NEAR(feetOf(controller).y, controller.skinWidth(), 0.02f);
    EXPECT_TRUE(controller.isGrounded());
}

TEST_F(ControllerTest, DoesNotTunnelThroughThinThingsAtLargeSteps) {
    // 20 units per second at 10 moves per second: two units a move, against things far thinner.
    solidBox("Wall", {5, 2, 0}, {0.05f, 4, 40});
    auto& quad = place("Glass", {0, 0, 0}).addComponent<MeshCollider>();
    quad.setMesh({{-5, 0, -9}, {-5, 4, -9}, {5, 4, -9}, {5, 0, -9}}, {0, 1, 2, 0, 2, 3});
    solidBox("Ledge", {20, 10, 0}, {4, 0.05f, 4});

    CharacterController& controller = standingPlayer();
    walk(controller, {20, 0, 0}, 1.f, 10.f);
    EXPECT_LT(controller.transform().position().x, 5.f) << "the thin wall stops it";

    controller.transform().setPosition({0, 1.1f, 0});
    walk(controller, {0, 0, -20}, 1.f, 10.f);
    EXPECT_GT(controller.transform().position().z, -9.f) << "a single quad stops it";

    controller.transform().setPosition({20, 20, 0});
    fall_ = -50.f;
    walk(controller, {0, 0, 0}, 1.f, 10.f);
    EXPECT_GT(feetOf(controller).y, 10.f) << "a thin ledge catches a fast fall";
    EXPECT_TRUE(controller.isGrounded());

    // Terrain is a mesh, a surface with no inside at all.
    auto& terrain = place("Terrain", {40, 5, 0}).addComponent<MeshCollider>();
    terrain.setMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0.5f, 5}, {5, 0.5f, -5}}, {0, 1, 2, 0, 2, 3});
    controller.transform().setPosition({40, 30, 0});
    fall_ = -50.f;
    walk(controller, {0, 0, 0}, 1.f, 10.f);
    EXPECT_GT(feetOf(controller).y, 5.f) << "the terrain catches a fast fall";
    EXPECT_TRUE(controller.isGrounded());
}

TEST_F(ControllerTest, VelocityIsTheActualDisplacementOverTheFrameTime) {
    CharacterController& controller = standingPlayer();
    solidBox("Wall", {1.5f, 2, 0}, {0.2f, 4, 40});  // its face at x = 1.4
    engine.tick(0.1);                               // the frame time is now 0.1 s
    const glm::vec3 before = controller.transform().position();
    controller.move({0, 0, 0.5f});
    EXPECT_NEAR(controller.velocity().z, 5.f, 1e-3f);
    controller.move({2, 0, 0});
    const float moved = controller.transform().position().x - before.x;
    EXPECT_LT(moved, 1.f);
    EXPECT_NEAR(controller.velocity().x, moved / 0.1f, 1e-3f);
}

TEST_F(ControllerTest, IgnoresTriggersAndItsOwnChildren) {
    CharacterController& controller = standingPlayer();
    box(place("Volume", {2, 1, 0}), {1, 2, 2}, true);
    box(place("Held", {0.6f, 0, 0}, &controller.object()), {0.3f, 0.3f, 0.3f});
    walk(controller, {3, 0, 0}, 1.f);
    EXPECT_NEAR(controller.transform().position().x, 3.f, 0.01f);
}

}  // namespace
}  // namespace engine::testing
