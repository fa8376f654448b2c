#pragma once

#include "platform/physics/Collider.h"

namespace engine {

struct SweepHit;

// The player's body: an upright capsule that moves only when told to, sliding along what it meets
// instead of passing through it or being pushed by it. `height` runs end to end (never less than
// the capsule's width) around `center`; `radius` is its thickness.
//
// move() sweeps the capsule in three passes: up (by the step offset when walking on the ground,
// plus any upward part of the move), across (sliding along walls and up walkable slopes) and down
// (coming back onto the step or the ground, plus any downward part). The capsule keeps `skinWidth`
// away from what it touches. Ground is walkable when its surface leans no more than `slopeLimit`
// degrees; a step is climbed only if it is no higher than `stepOffset` and has walkable ground on
// top. Every pass is a continuous sweep, so no move is too long to stop at a thin wall. The
// controller is solid to rays and bodies and meets trigger volumes; it passes through triggers and
// ignores the colliders on its own object and below it.
class CharacterController : public Collider {
public:
    ~CharacterController() override;

    // What the last move touched, as bits.
    enum Collision : unsigned {
        kNone = 0,
        kSides = 1u << 0,
        kAbove = 1u << 1,
        kBelow = 1u << 2,
    };

    // Moves by `displacement` (world units, usually velocity times frame time) as far as the world
    // lets it, first pushing the capsule out of anything it was left overlapping (after a teleport,
    // a change of height, or something moving into it). Returns the collision bits.
    unsigned move(const glm::vec3& displacement);
    // The last move touched walkable ground below, or ended resting within the skin width of it.
    bool isGrounded() const { return (flags_ & kBelow) != 0; }
    unsigned collisionFlags() const { return flags_; }
    // The last move's actual displacement over its frame time; zero for a move in a frame of
    // no time.
    const glm::vec3& velocity() const { return velocity_; }

    float height() const { return height_; }
    // Takes effect at once, about the centre; crouching sets it lower, standing up higher.
    void setHeight(float height);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float stepOffset) { stepOffset_ = stepOffset; }
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float skinWidth);
    CharacterController* asController() override { return this; }
    // The world tells it that a solid collider came or moved near it, which it may now overlap.
    void mayBeOverlapped(PhysicsWorldKey) { mayOverlap_ = true; }

    static void reflect(Reflector<CharacterController>& r);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    // Upright whatever the object's rotation.
    btTransform shapePose(const glm::vec3& position, const glm::quat& rotation,
                          const glm::vec3& scale) const override;

private:
    glm::vec3 capsuleCenter() const;
    float bottomToCenter() const;
    void pushOutOfOverlaps(glm::vec3& center);
    unsigned sweepAndSlide(glm::vec3& center, const glm::vec3& displacement);
    void stepUp(const glm::vec3& free, const glm::vec3& across, float down, glm::vec3& center,
                unsigned& flags);
    float rise(glm::vec3& center, float up, float lift, unsigned& flags);
    float slideAcross(glm::vec3& center, const glm::vec3& motion, unsigned& flags);
    bool comeDown(glm::vec3& center, float drop, float highestStep, unsigned& flags);
    bool restsOnGround(const glm::vec3& center);
    bool advance(glm::vec3& center, glm::vec3 motion, SweepHit& hit, glm::vec3& left);
    bool sweep(const glm::vec3& from, const glm::vec3& motion, SweepHit& hit);
    bool walkable(const glm::vec3& surfaceNormal) const;
    bool climbable(const SweepHit& hit) const;

    float height_ = 2.f;
    float radius_ = 0.5f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.f;
    float skinWidth_ = 0.08f;

    unsigned flags_ = kNone;
    glm::vec3 velocity_{0.f};
    glm::vec3 restingCenter_{0.f};  // where the last move left the capsule
    bool mayOverlap_ = true;        // something may have come to overlap it since
};

}  // namespace engine
