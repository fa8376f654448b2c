/*
 * Checks what Physics::raycast reports and what it passes by: layers, triggers, starts inside a
 * shape, mesh facing, objects out of the world and degenerate rays. Tests place colliders on or
 * near a ray from a known point, so the expected hit follows from simple geometry. The later tests
 * move objects and cast again, since a transform change reaches the rays at a sync or a frame,
 * while switching a component or object takes effect in the next ray.
 */
#include "PhysicsFixture.h"

#include <algorithm>
#include <string>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace engine::testing {
namespace {

using RaycastTest = PhysicsTest;

// Rays along +z from the origin meet, in this order: a trigger at 3, an ignore-raycast box at 5,
// a box on layer 8 at 7 and a box on layer 0 at 9.
class LayeredRayTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The volume stays on the layer it was created with, which the "triggers when asked" case
        // shows to be layer 0, so mask 1 passes it and only the trigger setting decides.
        box(place("Volume", {0, 0, 3}), {1, 1, 1}, true);
        layered("Ignored", 5.f, Physics::kIgnoreRaycastLayer);
        layered("Eight", 7.f, 8);
        layered("Zero", 9.f, 0);
    }
    void layered(const std::string& name, float z, int layer) {
        solidBox(name, {0, 0, z}, {1, 1, 1}).setLayer(layer);
    }
    // A miss gives "nothing", so hits and misses compare as plain names in one table.
    std::string firstHit(std::uint32_t mask, TriggerHits triggers = TriggerHits::Ignore) {
        RaycastHit hit;
        if (!Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, mask, hit, triggers)) return "nothing";
        return hit.collider->object().name();
    }
};

TEST_F(LayeredRayTest, MasksChooseTheLayersAndTriggersAreSeenOnlyWhenAsked) {
    struct Case {
        const char* what;
        std::uint32_t mask;
        TriggerHits triggers;
        const char* expected;
    };
    // The expected name is the nearest box that passes the filter. With all layers the box at 5
    // hides those at 7 and 9; with mask 1 the solid boxes at 5 and 7 drop out and "Zero" at 9 is
    // met.
    const Case cases[] = {
        {"default layers skip ignore-raycast", Physics::kDefaultRaycastLayers, TriggerHits::Ignore,
         "Eight"},
        {"all layers", Physics::kAllLayers, TriggerHits::Ignore, "Ignored"},
        {"layer 0 only, as the crouch test asks", 1u, TriggerHits::Ignore, "Zero"},
        {"layer 8 only", Physics::layerBit(8), TriggerHits::Ignore, "Eight"},
        {"no layers", 0u, TriggerHits::Ignore, "nothing"},
        {"triggers when asked", 1u, TriggerHits::Collide, "Volume"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstHit(c.mask, c.triggers), c.expected) << c.what;
}

TEST_F(RaycastTest, ReportsPointNormalAndDistanceAlongAnyLengthOfDirection) {
    place("Ball", {0, 0, 10}).addComponent<SphereCollider>().setRadius(1.f);
    RaycastHit hit;
    // Off the ball's axis, so the normal leans; the direction is four units long.
    ASSERT_TRUE(Physics::raycast({0, 0.6f, 0}, {0, 0, 4}, 100.f, hit));
    // At height 0.6 a ball of radius 1 has a half-depth of sqrt(1 - 0.36) = 0.8, so the ray enters
    // at z = 9.2 with normal (0, 0.6, -0.8). Distance is in world units: counted in lengths of the
    // direction it would be 2.3.
    const float z = 10.f - std::sqrt(1.f - 0.36f);
    EXPECT_NEAR(hit.distance, z, 1e-3f);
    EXPECT_NEAR(hit.point.z, z, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.6f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 0.6f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -0.8f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({0, 0.6f, 0}, {0, 0, 1}, z - 0.01f, hit)) << "too short";
}

TEST_F(RaycastTest, TellsTheBodyFromTheColliderItHit) {
    // An enemy: the body on the root, the colliders on its parts.
    SceneObject& enemy = place("Enemy", {0, 0, 6});
    enemy.addComponent<RigidBody>().setKinematic(true);
    // The head's position is local to the enemy, so its box is centred at (0, 1, 6) and spans y
    // from 0.75 to 1.25. The ray at y = 1 meets it, and the one at y = -1 passes below to the
    // wall.
    SceneObject& head = place("Head", {0, 1, 0}, &enemy);
    box(head, {0.5f, 0.5f, 0.5f});
    SceneObject& wall = solidBox("Wall", {0, 0, 12}, {4, 4, 0.2f});

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100.f, hit));
    EXPECT_EQ(&hit.collider->object(), &head);
    EXPECT_EQ(hit.body, &enemy);
    EXPECT_EQ(hit.rigidBody, enemy.getComponent<RigidBody>());

    ASSERT_TRUE(Physics::raycast({0, -1, 0}, {0, 0, 1}, 100.f, hit));
    EXPECT_EQ(hit.body, &wall) << "a collider without a body is its own body";
    EXPECT_EQ(hit.rigidBody, nullptr);

    // No frame or sync runs before the next ray, so the owner of a collider has to reflect the
    // switch at once.
    enemy.getComponent<RigidBody>()->setEnabled(false);
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100.f, hit));
    EXPECT_EQ(hit.body, &head) << "a disabled body is no body";
}

TEST_F(RaycastTest, StartingInsideAShapeSeesOnlyWhatIsBeyondIt) {
    // The crouch test's ray starts at the eyes, inside the player's own capsule.
    SceneObject& player = place("Player", {0, 1, 0});
    player.addComponent<CapsuleCollider>();
    solidBox("Ceiling", {0, 2.5f, 0}, {4, 0.2f, 4});
    RaycastHit hit;
    // Mask 1 does not filter the player out, so passing its capsule depends on the ray starting
    // inside. The ceiling's underside is at 2.5 - 0.1 = 2.4, which is 0.8 above the eyes.
    ASSERT_TRUE(Physics::raycast({0, 1.6f, 0}, {0, 1, 0}, 1.f, 1u, hit));
    EXPECT_EQ(hit.collider->object().name(), "Ceiling");
    EXPECT_NEAR(hit.distance, 0.8f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({0, 1.f, 0}, {0, -1, 0}, 0.9f, hit)) << "no hit on its inside";
}

TEST_F(RaycastTest, HitsAMeshOnlyFromTheSideItFaces) {
    // One quad in the ground plane, wound to face up.
    auto& ground = place("Ground", {0, 0, 0}).addComponent<MeshCollider>();
    // The first triangle's edges from vertex 0 are (0, 0, 10) and (10, 0, 10), whose cross product
    // points along +y. Reversing the index order would swap which of the two rays hits.
    ground.setMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 3, 1}, {0, -1, 0}, 10.f, hit));
    EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_FALSE(Physics::raycast({1, -3, 1}, {0, 1, 0}, 10.f, hit));
}

TEST_F(RaycastTest, MissesWhatIsOutOfTheWorld) {
    SceneObject& disabled = solidBox("Disabled", {0, 0, 3}, {1, 1, 1});
    SceneObject& inactive = solidBox("Inactive", {0, 0, 4}, {1, 1, 1});
    SceneObject& destroyed = solidBox("Destroyed", {0, 0, 5}, {1, 1, 1});
    solidBox("Last", {0, 0, 6}, {1, 1, 1});
    // Three different ways out of the world, all nearer than "Last". No frame follows, so each has
    // to take effect before the ray is cast.
    disabled.getComponent<BoxCollider>()->setEnabled(false);
    inactive.setActive(false);
    engine.destroy(destroyed);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit));
    EXPECT_EQ(hit.collider->object().name(), "Last");

    // Only the inactive box returns; the nearer one at z = 3 is still disabled, so the first hit
    // is now at z = 4.
    inactive.setActive(true);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit));
    EXPECT_EQ(hit.collider->object().name(), "Inactive");
}

TEST_F(RaycastTest, RefusesRaysThatGoNowhere) {
    solidBox("Box", {0, 0, 3}, {1, 1, 1});
    RaycastHit hit;
    // Zero direction has no heading to normalise, and zero or NaN distance gives no usable reach.
    // The box lies straight ahead, so the refusals are not mere misses; the last ray shows that it
    // can be hit.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, 10.f, hit));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 0.f, hit));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, std::nanf(""), hit));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, INFINITY, hit)) << "endless is fine";
}

TEST_F(RaycastTest, SeesAMovedObjectAfterTheNextSync) {
    SceneObject& door = solidBox("Door", {0, 0, 3}, {1, 1, 1});
    door.transform().setLocalPosition({10, 0, 3});
    RaycastHit hit;
    // The ray still meets the door where it was last synced, although its transform already reads
    // x = 10.
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit)) << "not synced yet";
    Physics::syncTransforms();
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit));

    door.transform().setLocalPosition({0, 0, 3});
    door.transform().setLocalScale({1, 1, 4});  // scaled, so it now reaches back to z = 1
    frames(1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit)) << "each frame syncs";
    EXPECT_NEAR(hit.distance, 1.f, 1e-3f);
}

// A level's colliders are placed again only when something moved them: whatever carries a box
// moves it too, however far up its line the move is made. The box starts ahead of the ray at
// z = 3 under a parent under a grandparent, and each case takes it off the ray.
struct Carry {
    const char* name;
    void (*move)(SceneObject& box, SceneObject& parent, SceneObject& grandparent,
                 SceneObject& elsewhere);
};

// A parent at x = 10 carries the box to (10, 0, 3). A quarter turn of the grandparent swings it
// onto the x axis, 3 from the origin. The new parent also puts it at (10, 0, 3), because the box
// keeps its local position.
const Carry kCarries[] = {
    {"the parent moves",
     [](SceneObject&, SceneObject& parent, SceneObject&, SceneObject&) {
         parent.transform().setLocalPosition({10, 0, 0});
     }},
    {"the grandparent turns",
     [](SceneObject&, SceneObject&, SceneObject& grandparent, SceneObject&) {
         grandparent.transform().setLocalEulerAngles({0, 90, 0});
     }},
    {"a new parent elsewhere", [](SceneObject& box, SceneObject&, SceneObject&,
                                  SceneObject& elsewhere) { box.setParent(&elsewhere, false); }},
    {"moved while switched off",
     [](SceneObject& box, SceneObject& parent, SceneObject&, SceneObject&) {
         box.getComponent<BoxCollider>()->setEnabled(false);
         parent.transform().setLocalPosition({10, 0, 0});
         // This sync runs while the collider is off, so the move can't be picked up as an ordinary
         // change. Switching on again has to place the box afresh or it would return at z = 3.
         Physics::syncTransforms();
         box.getComponent<BoxCollider>()->setEnabled(true);
     }},
};

// WithParamInterface adds just the parameter, since the fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class CarriedBoxTest : public RaycastTest, public ::testing::WithParamInterface<Carry> {};

TEST_P(CarriedBoxTest, FollowsWhateverMovesIt) {
    SceneObject& grandparent = engine.createObject("Grandparent");
    SceneObject& parent = engine.createObject("Parent", &grandparent);
    SceneObject& box = engine.createObject("Box", &parent);
    box.transform().setLocalPosition({0, 0, 3});
    // The local named box hides the fixture's box() here, so the collider is added directly.
    box.addComponent<BoxCollider>();
    SceneObject& elsewhere = place("Elsewhere", {10, 0, 0});
    frames(1);
    RaycastHit hit;
    // Proves the box was on the ray before the move, without which the later misses would show
    // nothing.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit));

    GetParam().move(box, parent, grandparent, elsewhere);
    frames(1);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit))
        << "still struck at " << hit.point.x << ", " << hit.point.z;
    // A second frame checks that the box stays off the ray and is not put back from an older
    // placement.
    frames(1);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit));
}

INSTANTIATE_TEST_SUITE_P(Carries, CarriedBoxTest, ::testing::ValuesIn(kCarries),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "the parent moves" becomes "the_parent_moves". Case names
                             // must stay distinct after the replacement.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace engine::testing
