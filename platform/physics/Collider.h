#pragma once

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace engine {

class CharacterController;
class PhysicsWorld;
class RigidBody;

// Only the physics world can make one, so only it calls the collider's membership functions.
class PhysicsWorldKey {
    friend class PhysicsWorld;
    PhysicsWorldKey() = default;
};
template <class T>
class Reflector;

// A shape of a scene object in the physics world: solid, so rays, character controllers and
// bodies meet it, or a trigger volume, which reports who is inside it and stops nothing.
//
// A collider takes part only while it is enabled on an active object; disabled, it is out of the
// world altogether. It follows its object's position, rotation and scale (read when the world
// syncs, see Physics::syncTransforms), and its layer is its object's layer. Its body is the
// nearest enabled rigid body on its object or its ancestors; a collider with none belongs to the
// static world. Which body or character controller carries a collider is worked out again
// whenever colliders, bodies or controllers come and go, not when an object changes parent.
class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    void onEnable() override;
    void onDisable() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's own space.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);

    // The nearest rigid body on this object or its ancestors, or null.
    RigidBody* attachedRigidBody() const;
    // What stands for this collider as a body: the attached body's object, else its own object.
    SceneObject& bodyObject() const;
    // Enabled on an active object, so part of the physics world.
    bool inWorld() const { return world_ != nullptr; }

    // The normal of the surface itself at a contact point, which tells ground from wall: a
    // contact on the edge of a step has a slanted contact normal, but the step's top does not.
    // `triangle` is the touched triangle of a mesh, -1 for other shapes.
    virtual glm::vec3 surfaceNormal(const glm::vec3& point, const glm::vec3& contactNormal,
                                    int triangle) const;
    // This collider as a character controller, or null; cheaper than a cast where the world asks
    // it of every collider near a move.
    virtual CharacterController* asController() { return nullptr; }

    // --- what the physics world keeps of the collider, through the narrow interface below
    // Creation order, so pairs are reported in a stable order.
    std::uint64_t serial() const { return serial_; }
    // The body or character controller that carries it, as of the last resolve.
    const Behaviour* carrier() const { return carrier_; }
    // Carried by a character controller or by a body that is not static.
    bool moves() const { return moves_; }
    // A solid part of a dynamic body, which Bullet moves.
    bool followsBody() const { return followsBody_; }
    RigidBody* resolvedBody() const { return body_; }
    // Its shape is in Bullet's world.
    bool inBullet() const;
    btCollisionObject& collisionObject() const { return *collisionObject_; }
    btCollisionShape* shape() const { return shape_.get(); }

    void joinWorld(PhysicsWorld& world, std::size_t index, PhysicsWorldKey);
    void leaveWorld(PhysicsWorldKey);
    bool isIn(const PhysicsWorld& world) const { return world_ == &world; }
    std::size_t worldIndex() const { return worldIndex_; }
    void moveInWorld(std::size_t index, PhysicsWorldKey) { worldIndex_ = index; }
    // Works out again which body and which controller carry it; true when whether it follows a
    // dynamic body changed (its place in Bullet's groups with it).
    bool resolveCarriers(PhysicsWorldKey);
    void forgetBody(const RigidBody& body, PhysicsWorldKey);
    // Makes the shape again for this world scale and puts it where its object is; false when the
    // settings describe no usable shape.
    bool rebuildShape(const glm::vec3& scale, PhysicsWorldKey);
    // The world scale differs from the one the shape was made for.
    bool needsShapeFor(const glm::vec3& scale) const { return scale != shapeScale_; }
    // Brings the shape to its object's pose; false when the shape had not moved.
    bool followObject(PhysicsWorldKey);
    // Neither the object nor an ancestor has moved since the shape last followed it, so the
    // sync can pass it by without working out its pose.
    bool standsWherePlaced(PhysicsWorldKey) const {
        return placedAt_ != 0 && transform().lastChangeInChain() <= placedAt_;
    }

protected:
    // The Bullet shape for the settings at this world scale (all components positive); null when
    // the settings describe no usable shape, which the collider logs.
    virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const = 0;
    // Where the shape sits for an object at this world position, rotation and scale.
    virtual btTransform shapePose(const glm::vec3& position, const glm::quat& rotation,
                                  const glm::vec3& scale) const;
    // A setting that shapes the collider was written: the shape is made again.
    void settingsChanged();

    // Where the shape is in the world, as of the last sync.
    const btTransform& worldPose() const;
    PhysicsWorld* world() const { return world_; }

    template <class T>
    static void reflectCenter(Reflector<T>& r) {
        r.field("center", &Collider::center_);
    }
    template <class T>
    static void reflectTrigger(Reflector<T>& r) {
        r.field("isTrigger", &Collider::isTrigger_);
    }

private:
    bool isTrigger_ = false;
    glm::vec3 center_{0.f};

    // Kept by the world while the collider is in it.
    PhysicsWorld* world_ = nullptr;
    std::size_t worldIndex_ = 0;
    std::uint64_t serial_;  // creation order, so pairs are reported in a stable order
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> collisionObject_;
    glm::vec3 shapeScale_{0.f};      // the scale shape_ was made for
    glm::vec3 placedPosition_{0.f};  // the object's pose the shape was last placed at
    glm::quat placedRotation_{1.f, 0.f, 0.f, 0.f};
    std::uint64_t placedAt_ = 0;  // the transform clock when the shape last followed; 0: never
    RigidBody* body_ = nullptr;   // the attached body, as of the last resolve
    const Behaviour* carrier_ = nullptr;  // the body or character controller that carries it
    bool moves_ = false;                  // carried by a character controller or a non-static body
    bool followsBody_ = false;            // a solid part of a dynamic body, which Bullet moves
};

}  // namespace engine
