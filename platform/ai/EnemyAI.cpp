#include "platform/ai/EnemyAI.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/ai/PlayerHitReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

namespace engine {
namespace {

constexpr const char* kPlayerTag = "Player";
// Frame times add up in floating point; a cooldown within this of its end is over.
constexpr float kTimeSlack = 1e-4f;
constexpr float kFallSeconds = 0.6f;  // from standing to lying
// Its eyes, above the middle of its body; the player is looked at in the middle of its body.
constexpr float kEyeHeight = 0.65f;
// What hides the player from an enemy: the level's geometry. Other enemies, the player's own
// body and trigger volumes do not.
constexpr int kLevelLayer = 0;

SceneObject* findActiveWithTag(SceneObject& object, std::string_view tag) {
    if (object.isDestroyed() || !object.activeInHierarchy()) return nullptr;
    if (object.compareTag(tag)) return &object;
    for (const auto& child : object.children()) {
        if (SceneObject* found = findActiveWithTag(*child, tag)) return found;
    }
    return nullptr;
}

}  // namespace

void EnemyAI::reflect(Reflector<EnemyAI>& r) {
    r.field("health", &EnemyAI::health)
        .field("walkingSpeed", &EnemyAI::walkingSpeed)
        .field("runningSpeed", &EnemyAI::runningSpeed)
        .field("sightRange", &EnemyAI::sightRange)
        .field("attackRange", &EnemyAI::attackRange)
        .field("attackDamage", &EnemyAI::attackDamage)
        .field("attackInterval", &EnemyAI::attackInterval)
        .field("hitReactionTime", &EnemyAI::hitReactionTime)
        .field("onDeath", &EnemyAI::onDeath);
}
REGISTER_BEHAVIOUR(EnemyAI);

void EnemyAI::start() {
    controller_ = getComponent<CharacterController>();
    animator_ = object().getComponentInChildren<Animator>(true);
}

void EnemyAI::update() {
    think(Time::deltaTime());
}

void EnemyAI::think(float deltaTime) {
    if (deltaTime <= 0.f) return;
    if (state_ == State::Dead) {
        topple(deltaTime);
        return;
    }
    if (flinchLeft_ > 0.f) {
        flinchLeft_ -= deltaTime;
        stand(deltaTime);
        return;
    }
    attackCooldown_ = std::max(0.f, attackCooldown_ - deltaTime);
    SceneObject* player = findPlayer();
    if (!player) {
        state_ = State::Idle;
        stand(deltaTime);
        return;
    }
    glm::vec3 toPlayer = player->transform().position() - transform().position();
    toPlayer.y = 0.f;
    const float distance = glm::length(toPlayer);
    // Once it has seen the player, or been hurt, it hunts for good. Through a wall it neither
    // sees nor strikes: a hunting enemy on the far side keeps pressing toward the player.
    if (!provoked_ && distance <= sightRange && clearLineTo(*player)) provoked_ = true;
    if (!provoked_) {
        state_ = State::Idle;
        stand(deltaTime);
    } else if (distance <= attackRange && clearLineTo(*player)) {
        attack(toPlayer, deltaTime);
    } else {
        chase(toPlayer, deltaTime);
    }
}

SceneObject* EnemyAI::findPlayer() {
    if (player_ && player_->activeInHierarchy()) return player_.get();
    player_ = nullptr;
    for (SceneObject* root : Engine::current().roots()) {
        if (SceneObject* found = findActiveWithTag(*root, kPlayerTag)) {
            player_ = found;
            break;
        }
    }
    return player_.get();
}

// Nothing of the level between its eyes and the middle of the player's body. The ray starts
// inside its own body, which it does not meet.
bool EnemyAI::clearLineTo(const SceneObject& player) const {
    const glm::vec3 eyes = transform().position() + glm::vec3(0.f, kEyeHeight, 0.f);
    const glm::vec3 toPlayer = player.transform().position() - eyes;
    const float distance = glm::length(toPlayer);
    RaycastHit hit;
    if (!Physics::raycast(eyes, toPlayer, distance, Physics::layerBit(kLevelLayer), hit))
        return true;
    const SceneObject& struck = hit.collider->object();
    return &struck == &player || player.isAncestorOf(struck);
}

void EnemyAI::chase(const glm::vec3& toPlayer, float deltaTime) {
    state_ = State::Chasing;
    const bool inSight = glm::length(toPlayer) <= sightRange;
    setGait(!inSight, inSight);
    face(toPlayer);
    const float speed = inSight ? runningSpeed : walkingSpeed;
    move(glm::normalize(toPlayer) * speed, deltaTime);
}

void EnemyAI::attack(const glm::vec3& toPlayer, float deltaTime) {
    state_ = State::Attacking;
    setGait(false, false);
    face(toPlayer);
    move(glm::vec3(0.f), deltaTime);
    if (attackCooldown_ > kTimeSlack) return;
    attackCooldown_ = attackInterval;
    if (animator_) animator_->setTrigger("Attack");
    if (auto* receiver = player_->getComponent<PlayerHitReceiver>()) {
        receiver->receiveEnemyHit(attackDamage);
    }
}

void EnemyAI::stand(float deltaTime) {
    setGait(false, false);
    move(glm::vec3(0.f), deltaTime);
}

void EnemyAI::face(const glm::vec3& toPlayer) {
    if (glm::length(toPlayer) > 1e-4f) transform().lookAt(transform().position() + toPlayer);
}

// Across at `horizontalVelocity`, and down as gravity pulls while it is off the ground. An enemy
// standing on the ground is not moved at all: the controller's sweeps are nearly all of an
// enemy's frame, and standing still they would find nothing new.
void EnemyAI::move(const glm::vec3& horizontalVelocity, float deltaTime) {
    if (!controller_) return;
    const bool standing = horizontalVelocity == glm::vec3(0.f);
    if (controller_->isGrounded()) {
        if (standing) return;
        fallSpeed_ = 0.f;
    } else {
        fallSpeed_ += Physics::gravity().y * deltaTime;
    }
    const glm::vec3 velocity(horizontalVelocity.x, fallSpeed_, horizontalVelocity.z);
    controller_->move(velocity * deltaTime);
}

void EnemyAI::setGait(bool walking, bool running) {
    if (!animator_) return;
    animator_->setBool("isWalking", walking);
    animator_->setBool("isRunning", running);
}

void EnemyAI::ApplyDamage(float amount, TargetKind, const Transform*, float, bool criticalHit) {
    if (state_ == State::Dead) return;
    health -= criticalHit ? amount * 2.f : amount;
    provoked_ = true;
    if (health <= 0.f) {
        die();
        return;
    }
    flinchLeft_ = hitReactionTime;
    if (animator_) animator_->setTrigger("Hit");
}

void EnemyAI::die() {
    state_ = State::Dead;
    setGait(false, false);
    if (animator_) {
        animator_->setBool("isDead", true);
        animator_->setTrigger("Die");
    }
    for (Collider* collider : object().getComponentsInChildren<Collider>(true))
        collider->setEnabled(false);
    standingPosition_ = transform().position();
    standingRotation_ = transform().rotation();
    onDeath.invoke();
}

// The body tips over backward with a slowing fall, and sinks so that its capsule, now lying,
// rests on the ground it stood on instead of floating at standing height.
void EnemyAI::topple(float deltaTime) {
    if (toppled_ >= 1.f) return;
    toppled_ = std::min(1.f, toppled_ + deltaTime / kFallSeconds);
    const float eased = 1.f - (1.f - toppled_) * (1.f - toppled_);
    const float sink = controller_ ? controller_->height() * 0.5f - controller_->radius() : 0.f;
    transform().setRotation(standingRotation_ *
                            glm::angleAxis(glm::radians(-90.f * eased), glm::vec3{1.f, 0.f, 0.f}));
    transform().setPosition(standingPosition_ - glm::vec3{0.f, sink * eased, 0.f});
}

}  // namespace engine
