/*
 * Forwards the static calls of game code to the running engine's physics world, looked up anew on
 * each call; with no engine, queries give defaults and commands do nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

PhysicsWorld* runningWorld() {
    Engine* engine = Engine::currentOrNull();
    return engine ? &engine->ensureSystem<PhysicsWorld>() : nullptr;
}

}  // namespace

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit, TriggerHits triggers) {
    PhysicsWorld* world = runningWorld();
    // On false, `hit` keeps its old contents: the world fills it only once a hit is found.
    return world && world->raycast(origin, direction, maxDistance, layerMask,
                                   triggers == TriggerHits::Collide, hit);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit) {
    // The omitted last argument defaults to Ignore, so this ray passes through triggers.
    return raycast(origin, direction, maxDistance, kDefaultRaycastLayers, hit);
}

void Physics::syncTransforms() {
    if (PhysicsWorld* world = runningWorld()) world->syncTransforms();
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* world = runningWorld();
    // The fallback equals the gravity a new world starts with.
    return world ? world->gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

void Physics::setGravity(const glm::vec3& gravity) {
    if (PhysicsWorld* world = runningWorld()) world->setGravity(gravity);
}

}  // namespace engine
