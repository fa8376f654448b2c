#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/ai/TargetKind.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneEvent.h"

namespace engine {

class Animator;
class CharacterController;
class PlayerHitReceiver;

// An enemy that hunts the player (the object tagged "Player"). It idles until it sees the player
// within `sightRange` (nothing of the level, layer 0, between its eyes and the player) or it is
// hurt, then chases for good: it runs at `runningSpeed` while the player is within `sightRange`
// and walks at `walkingSpeed` toward a farther player who hurt it. It moves with the character
// controller on its object, so walls, other enemies and the player stop it; within `attackRange`,
// with the line to the player clear, it stands, faces the player and strikes for `attackDamage`
// every `attackInterval` seconds, on the PlayerHitReceiver of the player's object. A hit makes it
// flinch for `hitReactionTime`; at no health left it falls, its colliders go off so shots and
// bodies pass over it, it stays lying, and `onDeath` fires, once.
//
// Animation parameters, on the animator of its object or below: bools "isWalking", "isRunning"
// and "isDead"; triggers "Attack", "Hit" and "Die".
class EnemyAI : public Behaviour {
public:
    enum class State { Idle, Chasing, Attacking, Dead };

    float health = 100.f;
    float walkingSpeed = 1.5f;
    float runningSpeed = 3.5f;
    float sightRange = 15.f;
    float attackRange = 1.6f;
    int attackDamage = 10;
    float attackInterval = 1.5f;
    float hitReactionTime = 0.4f;
    SceneEvent onDeath;

    void start() override;
    // The AI's one hook into the frame loop: everything else runs from think().
    void update() override;

    // One frame of the enemy, `deltaTime` seconds of game time long.
    void think(float deltaTime);

    // A hit on the enemy. A critical hit counts double. The attacker's transform and the ragdoll
    // force are for a ragdoll fall, which these enemies do not have: their death is animated.
    void ApplyDamage(float amount, TargetKind attacker, const Transform* attackerTransform,
                     float ragdollForce, bool criticalHit);

    State state() const { return state_; }
    bool isDead() const { return state_ == State::Dead; }

    static void reflect(Reflector<EnemyAI>& r);

private:
    SceneObject* findPlayer();
    bool clearLineTo(const SceneObject& player) const;
    void chase(const glm::vec3& toPlayer, float deltaTime);
    void attack(const glm::vec3& toPlayer, float deltaTime);
    void stand(float deltaTime);
    void face(const glm::vec3& toPlayer);
    void move(const glm::vec3& horizontalVelocity, float deltaTime);
    void setGait(bool walking, bool running);
    void die();
    void topple(float deltaTime);

    State state_ = State::Idle;
    bool provoked_ = false;
    float flinchLeft_ = 0.f;
    float attackCooldown_ = 0.f;
    float fallSpeed_ = 0.f;
    // The fall at death, from standing (0) to lying on its back (1), and the pose it fell from.
    float toppled_ = 0.f;
    glm::vec3 standingPosition_{0.f};
    glm::quat standingRotation_{1.f, 0.f, 0.f, 0.f};
    Ref<SceneObject> player_;
    Ref<CharacterController> controller_;
    Ref<Animator> animator_;
};

}  // namespace engine
