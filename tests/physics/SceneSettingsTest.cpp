/*
 * Checks that collider, controller and body settings written in scene text reach the components,
 * and that a faulty mesh is logged and left out of ray tests. The first test builds objects from
 * JSON, attaches them to an engine, reads the settings back and then casts rays, so a value that
 * is stored but not applied to the shape also fails. These tests make their own engine instead of
 * using the shared fixture.
 */
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace engine::testing {
namespace {

// Scene files name every physics setting as the code does.
TEST(PhysicsSceneSettingsTest, ScenesSetEverySettingByItsName) {
    Engine engine;
    // Values are chosen to show up in the later checks: the player sits alone on layer 8, the
    // lamp's sphere is disabled, and its capsule lies along x instead of standing.
    const std::string scene = R"({"objects": [
      {"name": "Player", "layer": 8, "transform": {"position": [0, 1, 0]}, "components": [
        {"type": "CharacterController", "height": 1.8, "radius": 0.3, "center": [0, 0.1, 0],
         "stepOffset": 0.25, "slopeLimit": 50, "skinWidth": 0.05}]},
      {"name": "Door", "components": [
        {"type": "BoxCollider", "size": [2, 3, 0.2], "center": [0, 1.5, 0], "isTrigger": true},
        {"type": "RigidBody", "mass": 20, "isKinematic": true, "useGravity": false,
         "freezeRotation": true, "isStatic": false}]},
      {"name": "Lamp", "components": [
        {"type": "SphereCollider", "radius": 0.25, "center": [0, 2, 0], "enabled": false},
        {"type": "CapsuleCollider", "radius": 0.1, "height": 3, "direction": "X"}]},
      {"name": "Terrain", "components": [
        {"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]],
         "indices": [0, 1, 2]}]}
    ]})";
    // Built roots are not yet in the engine; attaching hands each one over, and the lookups by
    // path below depend on it.
    for (auto& root : SceneFile::buildFromText(scene, "physics.json", engine))
        engine.attach(std::move(root));

    const auto& controller = *engine.find("/Player")->getComponent<CharacterController>();
    EXPECT_FLOAT_EQ(controller.height(), 1.8f);
    EXPECT_FLOAT_EQ(controller.radius(), 0.3f);
    EXPECT_EQ(controller.center(), glm::vec3(0, 0.1f, 0));
    EXPECT_FLOAT_EQ(controller.stepOffset(), 0.25f);
    EXPECT_FLOAT_EQ(controller.slopeLimit(), 50.f);
    EXPECT_FLOAT_EQ(controller.skinWidth(), 0.05f);

    const auto& door = *engine.find("/Door")->getComponent<BoxCollider>();
    EXPECT_EQ(door.size(), glm::vec3(2, 3, 0.2f));
    EXPECT_EQ(door.center(), glm::vec3(0, 1.5f, 0));
    EXPECT_TRUE(door.isTrigger());
    const auto& body = *engine.find("/Door")->getComponent<RigidBody>();
    EXPECT_FLOAT_EQ(body.mass(), 20.f);
    EXPECT_EQ(body.kind(), RigidBody::Kind::Kinematic);
    EXPECT_FALSE(body.useGravity());
    EXPECT_TRUE(body.freezeRotation());

    const auto& lamp = *engine.find("/Lamp")->getComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(lamp.radius(), 0.25f);
    EXPECT_FALSE(lamp.inWorld()) << "disabled in the scene";
    const auto& pole = *engine.find("/Lamp")->getComponent<CapsuleCollider>();
    EXPECT_EQ(pole.direction(), CapsuleCollider::Direction::X);
    EXPECT_FLOAT_EQ(pole.height(), 3.f);
    EXPECT_EQ(engine.find("/Terrain")->getComponent<MeshCollider>()->indices().size(), 3u);

    // The settings shape what rays meet: the player's capsule, lifted by its centre, on layer 8.
    RaycastHit hit;
    // The mask leaves just the player. Its capsule's top is the object's height 1, plus the
    // centre's lift 0.1, plus half of height 1.8, which makes 2.0. A centre or height that was
    // ignored would shift it.
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10.f, Physics::layerBit(8), hit));
    EXPECT_NEAR(hit.point.y, 1.f + 0.1f + 0.9f, 1e-3f);
    // The pole lies along x, so a ray down through x = 1.4 meets it.
    ASSERT_TRUE(Physics::raycast({1.4f, 5, 0}, {0, -1, 0}, 10.f, 1u, hit));
    // Height 3 along x spans -1.5 to 1.5, so x = 1.4 is within the pole but beyond the door and
    // terrain, which reach x = 1. An upright pole of radius 0.1 would be missed.
    EXPECT_EQ(hit.collider, &pole);
}

TEST(PhysicsSceneSettingsTest, ABrokenMeshIsLoggedAndTakesPartInNothing) {
    Engine engine;
    // Capturing starts before the mesh is set, so the messages logged by setMesh() are held for
    // the checks.
    LogCapture log;
    SceneObject& terrain = engine.createObject("Terrain");
    auto& mesh = terrain.addComponent<MeshCollider>();
    // Three vertices allow indices 0 to 2, so 3 is just past the end.
    mesh.setMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 3});
    EXPECT_TRUE(log.contains(
        "mesh collider on /Terrain takes part in nothing: index 3 is not one of its 3 vertices"));
    // These indices are all in range, so only the count is at fault; the message differs from the
    // first, so an earlier entry can't satisfy this check.
    mesh.setMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1});
    EXPECT_TRUE(
        log.contains("mesh collider on /Terrain takes part in nothing: 2 indices are not whole "
                     "triangles"));
    RaycastHit hit;
    // The ray would cross the triangle, since 0.2 + 0.2 is less than 1, so the miss comes from the
    // mesh being left out.
    EXPECT_FALSE(Physics::raycast({0.2f, 1, 0.2f}, {0, -1, 0}, 2.f, hit));
    // A good mesh on the same component brings it back without a frame. Its winding faces up,
    // toward the ray.
    mesh.setMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(Physics::raycast({0.2f, 1, 0.2f}, {0, -1, 0}, 2.f, hit));
}

}  // namespace
}  // namespace engine::testing
