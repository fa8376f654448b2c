#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

// A static triangle mesh, for terrain and buildings: `vertices` in the object's own space and
// `indices`, three to a triangle. A triangle's front is the side from which its corners run
// clockwise (the side cross(b - a, c - a) points to, in our left-handed space); rays hit the
// front only, while character controllers and bodies meet both sides. A mesh with no triangles
// takes part in nothing; so does one whose count of indices is not a multiple of three or with an
// index past the vertices, which is logged. A mesh on a dynamic body follows it but is not
// simulated.
class MeshCollider : public Collider {
public:
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    void setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);

    // The touched triangle's own normal, on the side of the contact.
    glm::vec3 surfaceNormal(const glm::vec3& point, const glm::vec3& contactNormal,
                            int triangle) const override;

    static void reflect(Reflector<MeshCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;

private:
    bool describesMesh() const;

    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
