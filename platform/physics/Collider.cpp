/*
 * Ties a scene object's shape to a Bullet collision object and keeps the two in step. Enabling
 * adds the collider to the physics world and disabling removes it, while joinWorld and leaveWorld
 * set and clear the world_ pointer that setters and the destructor test. rebuildShape gets the
 * Bullet shape from the subclass through makeShape, followObject later carries the object's pose
 * across, and resolveCarriers caches which body or controller carries the collider.
 */
#include "platform/physics/Collider.h"

#include <atomic>

#include <btBulletCollisionCommon.h>

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace engine {
namespace {

std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace

Collider::Collider()
    : serial_(nextSerial()), collisionObject_(std::make_unique<btCollisionObject>()) {
    collisionObject_->setUserPointer(this);
}

Collider::~Collider() {
    if (world_) world_->remove(*this);
}

void Collider::onEnable() {
    object().engine()->ensureSystem<PhysicsWorld>().add(*this);
}

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    settingsChanged();
}

void Collider::setCenter(const glm::vec3& center) {
    center_ = center;
    settingsChanged();
}

void Collider::settingsChanged() {
    if (world_) world_->reshape(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    // Starts at the object itself and climbs, so the nearest body wins. A disabled body is passed
    // over and the search goes on.
    for (const SceneObject* at = &object(); at; at = at->parent()) {
        for (RigidBody* body : at->getComponents<RigidBody>()) {
            if (body->isActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

SceneObject& Collider::bodyObject() const {
    RigidBody* body = attachedRigidBody();
    return body ? body->object() : object();
}

btTransform Collider::shapePose(const glm::vec3& position, const glm::quat& rotation,
                                const glm::vec3& scale) const {
    // The centre is scaled, then turned, then added: centre (1, 0, 0) at scale 2 on an object
    // turned 90 degrees about y lands 2 units along -z from its position.
    return poseOf(position + rotation * (center_ * scale), rotation);
}

glm::vec3 Collider::surfaceNormal(const glm::vec3&, const glm::vec3& contactNormal, int) const {
    return contactNormal;
}

bool Collider::inBullet() const {
    // Bullet gives an object a broadphase handle while it is in its world.
    return collisionObject_->getBroadphaseHandle() != nullptr;
}

void Collider::joinWorld(PhysicsWorld& world, std::size_t index, PhysicsWorldKey) {
    world_ = &world;
    worldIndex_ = index;
}

void Collider::leaveWorld(PhysicsWorldKey) {
    world_ = nullptr;
    // Zero makes standsWherePlaced false, so a collider that joins again is not passed by on an
    // old stamp.
    placedAt_ = 0;
    body_ = nullptr;
    carrier_ = nullptr;
}

bool Collider::resolveCarriers(PhysicsWorldKey) {
    RigidBody* body = attachedRigidBody();
    const CharacterController* controller = object().getComponentInParent<CharacterController>();
    if (controller && !controller->inWorld()) controller = nullptr;
    const bool dynamic = body && body->kind() == RigidBody::Kind::Dynamic;
    body_ = body;
    // A body comes before a controller as the carrier, yet moves_ is true if either one moves it:
    // a static body under a controller still counts as moving.
    carrier_ = body ? static_cast<const Behaviour*>(body) : controller;
    moves_ = controller || (body && body->kind() != RigidBody::Kind::Static);
    const bool follows = dynamic && !isTrigger_;
    // False only means followsBody_ is unchanged; body_, carrier_ and moves_ have been refreshed
    // either way.
    if (follows == followsBody_) return false;
    followsBody_ = follows;
    return true;
}

void Collider::forgetBody(const RigidBody& body, PhysicsWorldKey) {
    if (body_ == &body) body_ = nullptr;
}

bool Collider::rebuildShape(const glm::vec3& scale, PhysicsWorldKey) {
    shape_ = makeShape(scale);
    // Stored even when makeShape gave null, so needsShapeFor stays false until the scale differs.
    shapeScale_ = scale;
    placedAt_ = 0;
    if (!shape_) return false;
    placedPosition_ = transform().position();
    placedRotation_ = transform().rotation();
    collisionObject_->setCollisionShape(shape_.get());
    collisionObject_->setWorldTransform(shapePose(placedPosition_, placedRotation_, scale));
    return true;
}

bool Collider::followObject(PhysicsWorldKey) {
    const glm::vec3 position = transform().position();
    const glm::quat rotation = transform().rotation();
    // Stamped before the early returns, so a collider found unmoved is also passed by until
    // something in its chain changes.
    placedAt_ = Transform::now();
    if (position == placedPosition_ && rotation == placedRotation_) return false;
    const bool turnedOnly = position == placedPosition_;
    placedPosition_ = position;
    placedRotation_ = rotation;
    const btTransform pose = shapePose(position, rotation, shapeScale_);
    // A shape that keeps its pose as its object turns (an upright controller's) has not moved.
    if (turnedOnly && pose == collisionObject_->getWorldTransform()) return false;
    collisionObject_->setWorldTransform(pose);
    return true;
}

const btTransform& Collider::worldPose() const {
    return collisionObject_->getWorldTransform();
}

}  // namespace engine
