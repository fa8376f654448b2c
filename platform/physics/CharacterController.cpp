#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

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

void CharacterController::setHeight(float height) {
    height_ = height;
    settingsChanged();
}

void CharacterController::setRadius(float radius) {
    radius_ = radius;
    settingsChanged();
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
    pushOutOfOverlaps(center);

    const glm::vec3 across(displacement.x, 0.f, displacement.z);
    const float up = std::max(displacement.y, 0.f);
    const float down = std::max(-displacement.y, 0.f);
    const bool walking = isGrounded() && displacement.y <= 0.f && glm::length(across) > kLeast;
    const glm::vec3 free = center;
    unsigned flags = kNone;
    const float lifted = rise(center, up, walking ? stepOffset_ : 0.f, flags);
    slideAcross(center, across, flags);
    if (!comeDown(center, down + lifted, lifted > 0.f, flags)) {
        // The step came down on ground too steep to stand on, so it was no step: walk into it.
        center = free;
        flags = kNone;
        rise(center, up, 0.f, flags);
        slideAcross(center, across, flags);
        comeDown(center, down, false, flags);
    }
    if (!(flags & kBelow) && displacement.y <= 0.f && restsOnGround(center)) flags |= kBelow;

    transform().setPosition(transform().position() + (center - start));
    physics->place(*this);
    const float frameTime = Time::deltaTime();
    velocity_ = frameTime > 0.f ? (center - start) / frameTime : glm::vec3(0.f);
    flags_ = flags;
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

// Up by `up` and then by `lift` more, as far as the ceiling allows; returns how much of the lift
// it got.
float CharacterController::rise(glm::vec3& center, float up, float lift, unsigned& flags) {
    const float wanted = up + lift;
    if (wanted <= 0.f) return 0.f;
    float travelled = wanted;
    SweepHit hit;
    if (sweep(center, {0.f, wanted, 0.f}, hit)) {
        travelled = travelBefore(hit);
        if (travelled < up) flags |= kAbove;
    }
    center.y += travelled;
    return std::max(0.f, travelled - up);
}

void CharacterController::slideAcross(glm::vec3& center, const glm::vec3& motion, unsigned& flags) {
    glm::vec3 remaining = motion;
    for (int i = 0; i < kMaxSweeps && glm::length(remaining) > kLeast; ++i) {
        SweepHit hit;
        if (!sweep(center, remaining, hit)) {
            center += remaining;
            return;
        }
        const float length = glm::length(remaining);
        const glm::vec3 direction = remaining / length;
        const float travelled = travelBefore(hit);
        center += direction * travelled;
        remaining = direction * (length - travelled);
        glm::vec3 plane = hit.normal;  // a walkable slope: on up along it
        if (!climbable(hit)) {
            // A wall, or too steep: along it, and no higher.
            flags |= kSides;
            plane = flattened(hit.normal);
        }
        remaining -= glm::dot(remaining, plane) * plane;
        // Never back against the way the move wanted to go.
        if (glm::dot(remaining, motion) <= 0.f) return;
    }
}

// Down by `drop`, landing on walkable ground or sliding down what is too steep. Returns false
// when a step landed on ground too steep, which undoes the step.
bool CharacterController::comeDown(glm::vec3& center, float drop, bool stepping, unsigned& flags) {
    glm::vec3 remaining(0.f, -drop, 0.f);
    for (int i = 0; i < kMaxSweeps && glm::length(remaining) > kLeast; ++i) {
        SweepHit hit;
        if (!sweep(center, remaining, hit)) {
            center += remaining;
            return true;
        }
        const float length = glm::length(remaining);
        const glm::vec3 direction = remaining / length;
        const float travelled = travelBefore(hit);
        center += direction * travelled;
        if (walkable(hit.surfaceNormal)) {
            flags |= kBelow;
            return true;
        }
        if (stepping) return false;
        flags |= kSides;
        remaining = direction * (length - travelled);
        remaining -= glm::dot(remaining, hit.normal) * hit.normal;
    }
    return true;
}

// Standing on ground: walkable ground within the skin width below, though the move did not
// have to press on it.
bool CharacterController::restsOnGround(const glm::vec3& center) {
    SweepHit hit;
    const float reach = std::max(2.f * skinWidth_, 0.01f);
    return sweep(center, {0.f, -reach, 0.f}, hit) && walkable(hit.surfaceNormal);
}

bool CharacterController::sweep(const glm::vec3& from, const glm::vec3& motion, SweepHit& hit) {
    return world()->sweep(static_cast<const btConvexShape&>(*shape()), from, from + motion,
                          object(), hit);
}

float CharacterController::travelBefore(const SweepHit& hit) const {
    return std::max(0.f, hit.distance - skinWidth_);
}

bool CharacterController::walkable(const glm::vec3& surfaceNormal) const {
    return surfaceNormal.y >= std::cos(glm::radians(slopeLimit_)) - 1e-4f;
}

bool CharacterController::climbable(const SweepHit& hit) const {
    return walkable(hit.surfaceNormal) && glm::dot(hit.normal, hit.surfaceNormal) > kOnFace;
}

}  // namespace engine
