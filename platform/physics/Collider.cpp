#include "platform/physics/Collider.h"

#include <atomic>

#include <btBulletCollisionCommon.h>

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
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
    return poseOf(position + rotation * (center_ * scale), rotation);
}

glm::vec3 Collider::surfaceNormal(const glm::vec3&, const glm::vec3& contactNormal, int) const {
    return contactNormal;
}

const btTransform& Collider::worldPose() const {
    return collisionObject_->getWorldTransform();
}

}  // namespace engine
