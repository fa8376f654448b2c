#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletCollisionCommon.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Sliding along walls in a corner takes a few sweeps; more would only jitter.
constexpr int kMaxSweeps = 4;
// Overlaps are pushed out of one at a time, deepest first.
constexpr int kMaxPushes = 4;
// Shorter motions are no motion.
constexpr float kLeast = 1.0e-5f;
// A contact is on a face, not on an edge, when its normal is the face's own.
constexpr float kOnFace = 0.99f;
// Resting on the ground allows for this much more than the skin width.
constexpr float kRestingSlack = 0.01f;
// The colliders gathered for a move's sweeps reach this much beyond where the move can go.
constexpr float kGatherSlack = 0.05f;
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::vec3 flattened(const glm::vec3& v) {
    const glm::vec3 level(v.x, 0.f, v.z);
    const float length = glm::length(level);
    return length > kLeast ? level / length : glm::vec3(0.f);
}

}  // namespace

void CharacterController::reflect(Reflector<CharacterController>& r) {
    reflectCenter(r);
    r.field("height", &CharacterController::height_)
        .field("radius", &CharacterController::radius_)
        .field("stepOffset", &CharacterController::stepOffset_)
        .field("slopeLimit", &CharacterController::slopeLimit_)
        .field("skinWidth", &CharacterController::skinWidth_);
}
REGISTER_BEHAVIOUR(CharacterController);

CharacterController::~CharacterController() {
    // Out of the world while still a controller, so the world forgets it as one.
    if (world()) world()->remove(*this);
}

void CharacterController::setHeight(float height) {
    height_ = height;
    mayOverlap_ = true;
    settingsChanged();
}

void CharacterController::setRadius(float radius) {
    radius_ = radius;
    mayOverlap_ = true;
    settingsChanged();
}

void CharacterController::setSkinWidth(float skinWidth) {
    skinWidth_ = skinWidth;
    if (world()) world()->noteSkinWidth(skinWidth);
}

std::unique_ptr<btCollisionShape> CharacterController::makeShape(const glm::vec3& scale) const {
    const float radius = std::abs(radius_) * std::max(scale.x, scale.z);
    const float length = std::max(0.f, std::abs(height_) * scale.y - 2.f * radius);
    if (!(radius > 0.f)) {
        Log::error("character controller on " + object().path() + " has no radius");
        return nullptr;
    }
    return std::make_unique<btCapsuleShape>(radius, length);
}

btTransform CharacterController::shapePose(const glm::vec3& position, const glm::quat& rotation,
                                           const glm::vec3& scale) const {
    return poseOf(position + rotation * (center() * scale), glm::quat(1.f, 0.f, 0.f, 0.f));
}

float CharacterController::bottomToCenter() const {
    const auto* capsule = static_cast<const btCapsuleShape*>(shape());
    return capsule->getHalfHeight() + capsule->getRadius();
}

glm::vec3 CharacterController::capsuleCenter() const {
    const Transform& t = transform();
    return toGlm(shapePose(t.position(), t.rotation(), glm::abs(t.lossyScale())).getOrigin());
}

unsigned CharacterController::move(const glm::vec3& displacement) {
    PhysicsWorld* physics = world();
    if (physics) physics->place(*this);
    if (!physics || !shape() || !finite(displacement)) {
        flags_ = kNone;
        velocity_ = glm::vec3(0.f);
        return kNone;
    }
    const glm::vec3 start = capsuleCenter();
    glm::vec3 center = start;
    // Only a teleport, a new size or something moving in can have left it overlapping; its own
    // moves never do.
    if (mayOverlap_ || start != restingCenter_) pushOutOfOverlaps(center);
    mayOverlap_ = false;

    if (physics->worthGathering()) {
        // Every sweep of the move, and the warning its placement gives, stays this near.
        const float radius = static_cast<const btCapsuleShape*>(shape())->getRadius();
        const float reach = glm::length(displacement) + std::abs(stepOffset_) +
                            4.f * std::abs(skinWidth_) + kRestingSlack + kGatherSlack;
        const glm::vec3 extent = glm::vec3(radius, bottomToCenter(), radius) + reach;
        physics->gatherAround(*this, center - extent, center + extent);
    }
    const unsigned flags = sweepAndSlide(center, displacement);

    transform().setPosition(transform().position() + (center - start));
    physics->place(*this);
    physics->forgetGathered();
    restingCenter_ = capsuleCenter();
    const float frameTime = Time::deltaTime();
    velocity_ = frameTime > 0.f ? (center - start) / frameTime : glm::vec3(0.f);
    flags_ = flags;
    return flags;
}

// The three passes: up, across, down; then, if that walked into something low, the same again
// lifted by the step offset.
unsigned CharacterController::sweepAndSlide(glm::vec3& center, const glm::vec3& displacement) {
    const glm::vec3 across(displacement.x, 0.f, displacement.z);
    const float up = std::max(displacement.y, 0.f);
    const float down = std::max(-displacement.y, 0.f);
    const glm::vec3 free = center;
    unsigned flags = kNone;
    rise(center, up, 0.f, flags);
    const float blockedAt = slideAcross(center, across, flags);
    comeDown(center, down, kNoLimit, flags);
    // Walking on the ground into something low enough to be a step: perhaps it can climb it.
    const bool walking = isGrounded() && displacement.y <= 0.f && glm::length(across) > kLeast;
    const float groundLeft = free.y - bottomToCenter() - skinWidth_;
    if (walking && blockedAt <= groundLeft + stepOffset_ + skinWidth_)
        stepUp(free, across, down, center, flags);
    if (!(flags & kBelow) && displacement.y <= 0.f && restsOnGround(center)) flags |= kBelow;
    return flags;
}

void CharacterController::pushOutOfOverlaps(glm::vec3& center) {
    btCollisionObject& own = collisionObject();
    const btTransform placed = own.getWorldTransform();
    for (int push = 0; push < kMaxPushes; ++push) {
        own.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(center)));
        glm::vec3 out;
        if (!world()->deepestPenetration(own, object(), out)) break;
        // Out to the skin width, where a sweep starts clear of the surface.
        const float depth = glm::length(out);
        center += out / depth * (depth + skinWidth_);
    }
    own.setWorldTransform(placed);
}

// The move again from `free`, lifted by the step offset first and set down on the step after.
// It replaces the move made (`center`, `flags`) if it lands on walkable ground no higher than the
// step offset over the ground and gets further along the way.
void CharacterController::stepUp(const glm::vec3& free, const glm::vec3& across, float down,
                                 glm::vec3& center, unsigned& flags) {
    glm::vec3 stepped = free;
    unsigned steppedFlags = kNone;
    const float lifted = rise(stepped, 0.f, stepOffset_, steppedFlags);
    if (lifted <= 0.f) return;
    slideAcross(stepped, across, steppedFlags);
    const float ground = stepped.y - lifted - bottomToCenter() - skinWidth_;
    if (!comeDown(stepped, down + lifted, ground + stepOffset_, steppedFlags)) return;
    if (glm::dot(stepped - center, across) <= kLeast * glm::length(across)) return;
    center = stepped;
    flags = steppedFlags;
}

// Up by `up` and then by `lift` more, as far as the ceiling allows; returns how much of the lift
// it got.
float CharacterController::rise(glm::vec3& center, float up, float lift, unsigned& flags) {
    const glm::vec3 from = center;
    SweepHit hit;
    glm::vec3 left;
    advance(center, {0.f, up + lift, 0.f}, hit, left);
    const float travelled = center.y - from.y;
    if (travelled < up - kLeast) flags |= kAbove;
    return std::max(0.f, travelled - up);
}

// Across, sliding along walls and up walkable slopes; returns the height of the lowest contact
// with a wall, or kNoLimit when none stopped it.
float CharacterController::slideAcross(glm::vec3& center, const glm::vec3& motion,
                                       unsigned& flags) {
    float lowestWall = kNoLimit;
    glm::vec3 remaining = motion;
    for (int i = 0; i < kMaxSweeps; ++i) {
        SweepHit hit;
        if (!advance(center, remaining, hit, remaining)) return lowestWall;
        if (climbable(hit)) {
            // A walkable slope: up along it, as far across as the move wanted.
            const glm::vec3 level(remaining.x, 0.f, remaining.z);
            remaining = level - glm::vec3(0.f, glm::dot(level, hit.normal) / hit.normal.y, 0.f);
        } else {
            // A wall, or too steep: along it, and no higher.
            flags |= kSides;
            lowestWall = std::min(lowestWall, hit.point.y);
            const glm::vec3 wall = flattened(hit.normal);
            remaining -= glm::dot(remaining, wall) * wall;
        }
        // Never back against the way the move wanted to go.
        if (glm::dot(remaining, motion) <= 0.f) break;
    }
    return lowestWall;
}

// Down by `drop`, landing on walkable ground or sliding down what is too steep. A step lands
// no higher than `highestStep`: returns false when it would land higher or on steep ground,
// which undoes the step.
bool CharacterController::comeDown(glm::vec3& center, float drop, float highestStep,
                                   unsigned& flags) {
    const bool stepping = highestStep < kNoLimit;
    glm::vec3 remaining(0.f, -drop, 0.f);
    for (int i = 0; i < kMaxSweeps; ++i) {
        SweepHit hit;
        if (!advance(center, remaining, hit, remaining)) return true;
        if (stepping && (hit.point.y > highestStep || !walkable(hit.surfaceNormal))) return false;
        if (walkable(hit.surfaceNormal)) {
            flags |= kBelow;
            return true;
        }
        flags |= kSides;
        remaining -= glm::dot(remaining, hit.normal) * hit.normal;
    }
    return true;
}

// Standing on ground: walkable ground within the skin width below, though the move did not
// have to press on it.
bool CharacterController::restsOnGround(const glm::vec3& center) {
    SweepHit hit;
    return sweep(center, {0.f, -(skinWidth_ + kRestingSlack), 0.f}, hit) &&
           walkable(hit.surfaceNormal);
}

// Moves along `motion`, stopping the skin width short of the first thing in the way. True when
// something stopped it or lies within the skin width past the end: what it met is in `hit`, the
// part of the motion not made in `left`.
bool CharacterController::advance(glm::vec3& center, glm::vec3 motion, SweepHit& hit,
                                  glm::vec3& left) {
    left = glm::vec3(0.f);
    const float length = glm::length(motion);
    if (length <= kLeast) return false;
    const glm::vec3 direction = motion / length;
    if (!sweep(center, direction * (length + skinWidth_), hit)) {
        center += motion;
        return false;
    }
    const float travelled = std::clamp(hit.distance - skinWidth_, 0.f, length);
    center += direction * travelled;
    left = direction * (length - travelled);
    return true;
}

bool CharacterController::sweep(const glm::vec3& from, const glm::vec3& motion, SweepHit& hit) {
    return world()->sweep(static_cast<const btConvexShape&>(*shape()), from, from + motion,
                          object(), hit);
}

bool CharacterController::walkable(const glm::vec3& surfaceNormal) const {
    return surfaceNormal.y >= std::cos(glm::radians(slopeLimit_)) - 1e-4f;
}

bool CharacterController::climbable(const SweepHit& hit) const {
    return walkable(hit.surfaceNormal) && glm::dot(hit.normal, hit.surfaceNormal) > kOnFace;
}

}  // namespace engine
