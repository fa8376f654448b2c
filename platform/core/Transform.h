#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent.
// Convention: Y up, Z forward, X right, left-handed, angles in degrees. A positive rotation about
// the local x axis tilts the forward direction downward and a positive rotation about y turns it
// to the right, which is what the look controls rely on.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) { touch(); }

    SceneObject& object() const { return owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        touch();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        touch();
    }

    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;

    // Euler angles in degrees, each in 0..360, applied z, then x, then y.
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Rotates by Euler angles in degrees about the object's own axes.
    void rotate(const glm::vec3& localDegrees);
    void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0.f, 1.f, 0.f});

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    SceneObject* parent() const;
    int childCount() const;
    SceneObject* child(int index) const;

    // When the world pose last changed: the latest change of this transform or of an ancestor,
    // on one clock that only goes forward. What caches a world pose (a collider's placement)
    // compares it with the stamp it took, and skips the work for a level that stands still.
    std::uint64_t lastChangeInChain() const;
    static std::uint64_t now() { return clock_; }
    // A change that the setters cannot see: a new parent.
    void touch() { changed_ = ++clock_; }

private:
    inline static std::uint64_t clock_ = 0;
    SceneObject& owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    std::uint64_t changed_ = 0;
};

// Rotation from Euler angles in degrees (z, then x, then y) and back, angles in 0..360.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& rotation);

}  // namespace engine
