#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` (in the object's own units, scaled with it) around `center`, turned with the
// object.
class BoxCollider : public Collider {
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);

    // The face at the contact; on an edge or a corner, the most upward of the faces that meet
    // there, so the edge of a step counts as the step's top.
    glm::vec3 surfaceNormal(const glm::vec3& point, const glm::vec3& contactNormal,
                            int triangle) const override;

    static void reflect(Reflector<BoxCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.f};
};

}  // namespace engine
