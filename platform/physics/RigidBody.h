#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;
template <class T>
class Reflector;

// Makes its object, with every collider on it and below it (down to the next body), one body.
//   dynamic    Bullet moves it: gravity, landing on and being stopped by solid colliders. Its
//              position and rotation are written to the object after each fixed step; moving the
//              object by its transform puts the body there.
//   kinematic  moved only by its transform; it moves for trigger volumes, and its velocity is
//              its last fixed step's displacement over the step.
//   static     never moves; it only gives a group of colliders a body to report to rays.
// "isStatic" wins over "isKinematic". A disabled body is no body: its colliders count as the
// static world's.
class RigidBody : public Behaviour {
public:
    enum class Kind { Dynamic, Kinematic, Static };

    RigidBody();
    ~RigidBody() override;

    void onEnable() override;
    void onDisable() override;

    Kind kind() const;
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    bool isStatic() const { return isStatic_; }
    void setStatic(bool isStatic);
    float mass() const { return mass_; }
    void setMass(float mass);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    // Collisions do not turn a frozen body; its rotation is its transform's alone.
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);

    glm::vec3 velocity() const;
    // For a dynamic body; the others move by their transform.
    void setVelocity(const glm::vec3& velocity);

    static void reflect(Reflector<RigidBody>& r);

private:
    friend class PhysicsWorld;

    // Makes the simulated body again from the colliders it carries.
    void rebuild(PhysicsWorld& world);
    void dropSimulation();
    bool simulated() const { return simulated_ != nullptr; }
    void applySettings();
    void trackMotion(float step);
    void beforeStep();
    void afterStep();
    void kindChanged();

    float mass_ = 1.f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool isStatic_ = false;
    bool freezeRotation_ = false;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btRigidBody> simulated_;
    glm::vec3 velocity_{0.f};  // a dynamic body's until it is simulated; a kinematic one's measure
    glm::vec3 trackedPosition_{0.f};
    glm::vec3 writtenPosition_{0.f};
    glm::quat writtenRotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine
