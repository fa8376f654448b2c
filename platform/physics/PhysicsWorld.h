#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <LinearMath/btTransform.h>
#include <glm/vec3.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/TriggerTracker.h"

class btCapsuleShape;
class btCollisionDispatcher;
class btDbvtBroadphase;
struct btDbvtAabbMm;
struct btDbvtNode;
class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace engine {

class CharacterController;
class Collider;
class RigidBody;
struct RaycastHit;
struct SweepContact;

// What a swept shape met first.
struct SweepHit {
    float distance = 0.f;  // how far the shape travelled before touching
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // the contact normal, pointing back at the swept shape
    glm::vec3 surfaceNormal{0.f};
    Collider* collider = nullptr;
};

// A part of a dynamic body: a solid collider's shape and where it sits on the body.
struct BodyPart {
    btCollisionShape* shape;
    btTransform pose;  // in the world
};

// The physics of the running engine, added on first use by the first collider or body: a Bullet
// collision world holding every collider that is in the world, the dynamic bodies' simulation,
// and the trigger volumes.
//
// Each fixed step, after the behaviours' fixed steps: the colliders are brought in line with
// their objects' transforms, dynamic bodies are stepped and written back to their objects, and
// then the trigger volumes are evaluated, so anything moved or teleported during the step meets
// its volumes in that same pass. The colliders are synced again early in every frame, so
// rays cast in a frame see the world as the previous frame left it, plus the character
// controllers' moves, which update their own shape at once. That sync is physics' part of the
// input phase, after the UI's events, so rays see what a tap moved.
class PhysicsWorld : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Physics;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void input() override;
    void fixedStep() override;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    // The nearest hit along a ray, on a collider whose layer is in `layerMask`; trigger volumes
    // only when asked. A ray that starts inside a convex collider does not hit that collider, and
    // a mesh is hit only from the side its triangles face. The ray walks Bullet's broadphase trees
    // nearest box first and stops looking past its nearest hit; each shape it reaches is tested
    // by raycastShape.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 std::uint32_t layerMask, bool hitTriggers, RaycastHit& hit);
    // Brings every collider in line with its object's transform now.
    void syncTransforms();

    // For the character controller. The first solid collider that `shape`, kept upright, meets on
    // its way from `from` to `to`, leaving out `self` and its descendants and any surface the
    // shape is moving away from.
    bool sweep(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to,
               const SceneObject& self, SweepHit& hit);
    // The deepest overlap of `object` with a solid collider not under `self`, as the move that
    // would end it; false when it overlaps nothing.
    bool deepestPenetration(btCollisionObject& object, const SceneObject& self, glm::vec3& pushOut);
    // Also for the character controller: the colliders in the box from `low` to `high` are
    // gathered from the broadphase once, and the sweeps and the placement of `mover` that stay
    // inside the box look only at them, until forgetGathered() or until anything else changes in
    // the broadphase. A move's many sweeps so walk Bullet's trees once.
    void gatherAround(const Collider& mover, const glm::vec3& low, const glm::vec3& high);
    // Trees this small are walked as fast as gathered colliders are looked through.
    bool worthGathering() const;
    void forgetGathered();

    // Membership, kept by the components as they are enabled and disabled.
    void add(Collider& collider);
    void remove(Collider& collider);
    // The collider's settings changed: its shape is made again.
    void reshape(Collider& collider);
    // Brings one collider in line with its object's transform.
    void place(Collider& collider);
    void add(RigidBody& body);
    void remove(RigidBody& body);
    // A body's kind or mass changed, or a character controller came or went: which colliders
    // move and which a body carries is worked out again before the next step.
    void attachmentsChanged() { attachmentsDirty_ = true; }

    // For dynamic bodies: the solid colliders a body carries, and its place in the simulation.
    std::vector<BodyPart> partsOf(const RigidBody& body) const;
    void addSimulated(btRigidBody& body, bool collides);
    void removeSimulated(btRigidBody& body);

    std::size_t colliderCount() const { return colliders_.size(); }
    // The character controllers that the solid collider, where it now is, comes within the skin
    // width of: those its arrival or move warns that they may be overlapped.
    std::vector<CharacterController*> controllersNear(const Collider& collider);
    // A controller's skin may have grown: the search for controllers near a collider reaches as
    // far as the widest skin.
    void noteSkinWidth(float width);

private:
    void addToBullet(Collider& collider);
    void removeFromBullet(Collider& collider);
    void makeShape(Collider& collider, const glm::vec3& scale);
    // Works out which body and which controller carry the collider.
    void resolve(Collider& collider);
    void resolveAttachments();
    void stepBodies();
    std::vector<ColliderPair> triggerOverlaps();
    bool meets(const Collider& trigger, const Collider& other) const;
    bool overlaps(Collider& a, Collider& b);
    void dropSimulationOf(const Collider& collider);
    void warnControllersNear(const Collider& collider);
    template <class Visit>
    void visitControllersNear(const Collider& collider, Visit visit);
    template <class Visit>
    void visitOverlapping(const btDbvtAabbMm& box, Visit visit);
    const btCollisionObject* meetCheaply(const btCapsuleShape& capsule, const glm::vec3& from,
                                         const glm::vec3& motion, const SceneObject& self,
                                         SweepContact& contact);

    // Bullet's pieces, destroyed in the reverse order of their making.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> bullet_;

    std::vector<Collider*> colliders_;
    std::vector<CharacterController*> controllers_;
    std::vector<RigidBody*> bodies_;
    bool attachmentsDirty_ = false;
    unsigned stepsWithoutPairs_ = 0;  // fixed steps with nothing simulated
    float widestSkin_ = 0.f;          // of the controllers, as of the last sync or since
    TriggerTracker triggers_;
    std::vector<std::pair<const btDbvtNode*, float>> rayStack_;  // kept to spare allocations
    std::vector<const btDbvtNode*> boxStack_;                    // likewise
    std::vector<const btCollisionObject*> candidates_;           // likewise
    struct Neighbourhood {
        const Collider* mover = nullptr;  // null: nothing gathered
        btVector3 low{0, 0, 0};
        btVector3 high{0, 0, 0};
        std::vector<const btDbvtNode*> leaves;
    };
    Neighbourhood neighbourhood_;
};

}  // namespace engine
