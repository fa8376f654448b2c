/*
 * Works out world poses on demand from the local position, rotation and scale, the only pose that
 * is stored. World getters climb the parent chain, and world setters convert into the parent's
 * space before storing, so children need no update when an ancestor moves. Changes to the local
 * values stamp the transform through touch(), and the newest stamp in the chain tells a cache
 * whether its world pose is out of date.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {
namespace {

// Maps an angle into 0..360, with 360 itself excluded: -90 becomes 270 and 725 becomes 5.
float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.f);
    if (wrapped < 0.f) wrapped += 360.f;
    // fmod can hand back 360 itself after the addition for tiny negative inputs.
    if (wrapped >= 360.f) wrapped -= 360.f;
    return wrapped;
}

}  // namespace

glm::quat quatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, so this turns about z, then x, then y. eulerFromQuat
    // depends on this order.
    return glm::normalize(qy * qx * qz);
}

// Reads the angles off the rotated axes. In the z, x, y order the height of forward is
// -sin(pitch), its x and z give yaw, and the heights of right and up are sin(roll) and cos(roll),
// both times cos(pitch), which atan2 cancels.
glm::vec3 eulerFromQuat(const glm::quat& rotation) {
    const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 r = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 u = rotation * glm::vec3(0, 1, 0);
    // Rounding can push f.y slightly past 1, where asin would give NaN.
    const float pitch = std::asin(glm::clamp(-f.y, -1.f, 1.f));
    float yaw = 0.f;
    float roll = 0.f;
    if (std::abs(f.y) < 0.9999f) {
        yaw = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so all of it
        // goes to yaw.
        yaw = std::atan2(-r.z, r.x);
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
}

glm::vec3 Transform::position() const {
    const SceneObject* p = parent();
    return p ? p->transform().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const glm::vec3& world) {
    const SceneObject* p = parent();
    localPosition_ = p ? p->transform().inverseTransformPoint(world) : world;
    touch();
}

glm::quat Transform::rotation() const {
    const SceneObject* p = parent();
    return p ? glm::normalize(p->transform().rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
    const SceneObject* p = parent();
    // World rotation is parent times local, so the parent's inverse has to multiply from the left.
    localRotation_ = glm::normalize(p ? glm::inverse(p->transform().rotation()) * world : world);
    touch();
}

glm::vec3 Transform::lossyScale() const {
    const SceneObject* p = parent();
    // Scales multiply axis by axis and the rotations between levels are ignored: (2, 1, 1) over
    // (3, 1, 1) gives (6, 1, 1) however the child is turned.
    return p ? p->transform().lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::eulerAngles() const {
    return eulerFromQuat(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(quatFromEuler(degrees));
}
glm::vec3 Transform::localEulerAngles() const {
    return eulerFromQuat(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = quatFromEuler(degrees);
    touch();
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::rotate(const glm::vec3& localDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    localRotation_ = glm::normalize(localRotation_ * quatFromEuler(localDegrees));
    touch();
}

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 direction = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(direction) < 1e-6f) return;
    const glm::vec3 f = glm::normalize(direction);
    glm::vec3 r = glm::cross(worldUp, f);
    // The cross product vanishes when looking along worldUp, so world z stands in: looking
    // straight up gives r = (-1, 0, 0). If z is parallel to the view as well, the x axis is used.
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The columns are where x, y and z end up, so they must be unit length, perpendicular and in
    // this order.
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    // Scale, then rotation, then offset; inverseTransformPoint undoes them in the opposite order.
    const glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    const SceneObject* p = parent();
    return p ? p->transform().transformPoint(inParent) : inParent;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    const SceneObject* p = parent();
    const glm::vec3 inParent = p ? p->transform().inverseTransformPoint(world) : world;
    const glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // A zero scale flattens its axis and cannot be undone, so that coordinate reads as 0 instead
    // of dividing by zero.
    return {localScale_.x != 0.f ? unrotated.x / localScale_.x : 0.f,
            localScale_.y != 0.f ? unrotated.y / localScale_.y : 0.f,
            localScale_.z != 0.f ? unrotated.z / localScale_.z : 0.f};
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const {
    // Only rotation applies, so the length is kept and neither position nor scale plays a part.
    return rotation() * local;
}

glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

std::uint64_t Transform::lastChangeInChain() const {
    std::uint64_t latest = changed_;
    // With an own stamp of 5 and a parent's of 9 the result is 9, so moving the parent also counts
    // as a change here.
    for (const SceneObject* p = parent(); p; p = p->parent())
        latest = std::max(latest, p->transform().changed_);
    return latest;
}

SceneObject* Transform::parent() const {
    return owner_.parent();
}
int Transform::childCount() const {
    return owner_.childCount();
}
SceneObject* Transform::child(int index) const {
    return owner_.child(index);
}

}  // namespace engine
