/*
 * Keeps a scene object and a Bullet rigid body in step. rebuild() makes the Bullet body, for a
 * dynamic body only, from the colliders PhysicsWorld says it carries; beforeStep() takes over a
 * transform that game code changed, and afterStep() writes the simulated pose back. All three
 * record the object's pose in writtenPosition_ and writtenRotation_, which is how beforeStep()
 * tells an outside move from their own writes. A kinematic body is not stepped here; trackMotion()
 * measures its velocity instead.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Bullet needs some mass to simulate a body.
constexpr float kLightest = 1.0e-6f;

}  // namespace

void RigidBody::reflect(Reflector<RigidBody>& r) {
    r.field("mass", &RigidBody::mass_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("isStatic", &RigidBody::isStatic_)
        .field("freezeRotation", &RigidBody::freezeRotation_);
}
REGISTER_BEHAVIOUR(RigidBody);

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (world_) world_->remove(*this);
}

void RigidBody::onEnable() {
    // Motion is measured from here, so the first trackMotion() does not count a move made while
    // the body was disabled.
    trackedPosition_ = transform().position();
    object().engine()->ensureSystem<PhysicsWorld>().add(*this);
}

void RigidBody::onDisable() {
    if (world_) world_->remove(*this);
}

RigidBody::Kind RigidBody::kind() const {
    if (isStatic_) return Kind::Static;
    return isKinematic_ ? Kind::Kinematic : Kind::Dynamic;
}

void RigidBody::setKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    kindChanged();
}

void RigidBody::setStatic(bool isStatic) {
    if (isStatic_ == isStatic) return;
    isStatic_ = isStatic;
    kindChanged();
}

void RigidBody::kindChanged() {
    velocity_ = glm::vec3(0.f);
    trackedPosition_ = transform().position();
    if (world_) world_->attachmentsChanged();
}

void RigidBody::setMass(float mass) {
    mass_ = mass;
    // The mass takes effect when the body is rebuilt, since its inertia is worked out from it
    // there.
    if (world_) world_->attachmentsChanged();
}

void RigidBody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    applySettings();
}

void RigidBody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    applySettings();
}

glm::vec3 RigidBody::velocity() const {
    switch (kind()) {
        case Kind::Dynamic:
            return simulated_ ? toGlm(simulated_->getLinearVelocity()) : velocity_;
        case Kind::Kinematic:
            return velocity_;
        case Kind::Static:
            break;
    }
    return glm::vec3(0.f);
}

void RigidBody::setVelocity(const glm::vec3& velocity) {
    if (kind() != Kind::Dynamic) return;
    // Kept as well as passed on: a body not simulated yet gets this as its starting velocity in
    // rebuild().
    velocity_ = velocity;
    if (simulated_) simulated_->setLinearVelocity(toBullet(velocity));
}

void RigidBody::rebuild(PhysicsWorld& world) {
    dropSimulation();
    if (kind() != Kind::Dynamic) return;
    // Bullet treats a mass of 0 as a body that never moves, so 0 or less becomes kLightest.
    const float mass = std::max(mass_, kLightest);
    const btTransform pose = poseOf(transform().position(), transform().rotation());
    const std::vector<BodyPart> parts = world.partsOf(*this);
    btVector3 inertia(mass, mass, mass);
    if (parts.empty()) {
        // Nothing to collide with: it falls through everything, as a body without colliders does.
        shape_ = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        // Part poses are in the world while a compound wants them relative to the body: with an
        // unrotated body at x = 10, a part at x = 12 becomes a child at x = 2.
        const btTransform toBody = pose.inverse();
        for (const BodyPart& part : parts)
            compound->addChildShape(toBody * part.pose, part.shape);
        compound->calculateLocalInertia(mass, inertia);
        shape_ = std::move(compound);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape_.get(), inertia);
    simulated_ = std::make_unique<btRigidBody>(info);
    simulated_->setWorldTransform(pose);
    simulated_->setInterpolationWorldTransform(pose);
    simulated_->setLinearVelocity(toBullet(velocity_));
    // A body asleep would stay hanging when the floor under it goes.
    simulated_->setActivationState(DISABLE_DEACTIVATION);
    world.addSimulated(*simulated_, !parts.empty());
    // Adding a body to a Bullet world can overwrite its gravity with the world's, so the body's
    // own settings go on afterwards.
    applySettings();
    writtenPosition_ = transform().position();
    writtenRotation_ = transform().rotation();
}

void RigidBody::dropSimulation() {
    if (!simulated_) return;
    // The velocity outlives the Bullet body, so a rebuild does not stop a falling object.
    velocity_ = toGlm(simulated_->getLinearVelocity());
    if (world_) world_->removeSimulated(*simulated_);
    // The body points at the shape without owning it, so the body goes first.
    simulated_.reset();
    shape_.reset();
}

void RigidBody::applySettings() {
    if (!simulated_) return;
    int flags = simulated_->getFlags();
    if (useGravity_) {
        simulated_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        simulated_->setGravity(toBullet(world_ ? world_->gravity() : glm::vec3(0.f)));
    } else {
        simulated_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        simulated_->setGravity(btVector3(0, 0, 0));
    }
    simulated_->setAngularFactor(freezeRotation_ ? 0.f : 1.f);
    // The zero factor blocks new turning but does not stop a spin already there.
    if (freezeRotation_) simulated_->setAngularVelocity(btVector3(0, 0, 0));
}

void RigidBody::trackMotion(float step) {
    if (kind() != Kind::Kinematic) return;
    const glm::vec3 position = transform().position();
    // A move of 0.1 units in a step of 0.02 s gives 5 units per second; `step` must not be 0.
    velocity_ = (position - trackedPosition_) / step;
    trackedPosition_ = position;
}

void RigidBody::beforeStep() {
    if (!simulated_) return;
    // Game code that moved the object has put the body there.
    const glm::vec3 position = transform().position();
    const glm::quat rotation = transform().rotation();
    if (position == writtenPosition_ && rotation == writtenRotation_) return;
    const btTransform pose = poseOf(position, rotation);
    simulated_->setWorldTransform(pose);
    simulated_->setInterpolationWorldTransform(pose);
    writtenPosition_ = position;
    writtenRotation_ = rotation;
}

void RigidBody::afterStep() {
    if (!simulated_) return;
    const btTransform& pose = simulated_->getWorldTransform();
    transform().setPosition(toGlm(pose.getOrigin()));
    if (!freezeRotation_) transform().setRotation(toGlm(pose.getRotation()));
    // Read back rather than copied from `pose`, so that rounding in the transform, or a frozen
    // rotation left unwritten, does not look like an outside move in the next beforeStep().
    writtenPosition_ = transform().position();
    writtenRotation_ = transform().rotation();
}

}  // namespace engine
