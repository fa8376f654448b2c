#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

// The nearest hit of a ray.
struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // of the surface hit, facing the ray
    float distance = 0.f;   // from the ray's origin
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the collider's attached body, if it has one
    // What the hit reports as its body: the attached body's object, else the collider's own
    // object. A shot damages the body and leaves its impact on the collider.
    SceneObject* body = nullptr;
};

// Whether a ray stops at trigger volumes. By default it passes through them: an interaction
// volume is not a surface, and must not stop a shot or the crouch test above the player's head.
enum class TriggerHits { Ignore, Collide };

// What game code calls; the physics world of the running engine answers.
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Every layer but the ignore-raycast one.
    static constexpr std::uint32_t kDefaultRaycastLayers =
        kAllLayers & ~(1u << kIgnoreRaycastLayer);

    static constexpr std::uint32_t layerBit(int layer) { return 1u << layer; }

    // The nearest hit within `maxDistance` along `direction` (any length) on a collider whose
    // object's layer is in `layerMask`. A ray that starts inside a box, sphere or capsule does not
    // hit it; a mesh is hit only from the side its triangles face (see MeshCollider).
    // Rays see colliders where the last sync put them: as of the start of the frame or the last
    // fixed step, plus every character controller's latest move.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        std::uint32_t layerMask, RaycastHit& hit,
                        TriggerHits triggers = TriggerHits::Ignore);
    // Against the default layers.
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit& hit);

    // Brings every collider in line with its object's transform now, for a ray that must see an
    // object moved earlier in the same frame.
    static void syncTransforms();

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& gravity);
};

}  // namespace engine
