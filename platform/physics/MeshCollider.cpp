/*
 * Turns vertices and triangle indices into a Bullet triangle mesh, and gives the face's own normal
 * at a contact. makeShape has the indices checked first, then builds a MeshShape that holds its
 * own scaled copy of the corners. surfaceNormal reads that copy back, so its result matches the
 * geometry Bullet collides with, not the unscaled lists.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>
#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/physics/BulletMath.h"

namespace engine {
namespace {

// The scaled corners and indices Bullet reads, made before the shape that reads them.
struct MeshData {
    MeshData(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
             const glm::vec3& scale)
        : indices(indices) {
        corners.reserve(vertices.size() * 3);
        for (const glm::vec3& vertex : vertices) {
            const glm::vec3 scaled = vertex * scale;
            corners.insert(corners.end(), {scaled.x, scaled.y, scaled.z});
        }
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
        // Points at the member copy, not the parameter of the same name: Bullet keeps this address
        // and reads through it later, when the caller's vector may have changed or gone.
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(this->indices.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = static_cast<int>(vertices.size());
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(corners.data());
        mesh.m_vertexStride = 3 * sizeof(float);
        mesh.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(mesh, PHY_INTEGER);
    }

    glm::vec3 corner(int triangle, int k) const {
        // Three indices per triangle and three floats per vertex: triangle 2, k 1 reads
        // indices[7], and if that holds 5 the corner starts at corners[15].
        const auto at =
            static_cast<std::size_t>(3 * indices[static_cast<std::size_t>(3 * triangle + k)]);
        return {corners[at], corners[at + 1], corners[at + 2]};
    }

    std::vector<float> corners;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
};

// MeshData is the first base, so the array exists before the Bullet base builds its tree from it,
// and outlives that base on destruction.
class MeshShape : private MeshData, public btBvhTriangleMeshShape {
public:
    MeshShape(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
              const glm::vec3& scale)
        : MeshData(vertices, indices, scale), btBvhTriangleMeshShape(&array, true) {}

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    using MeshData::corner;
};

}  // namespace

void MeshCollider::reflect(Reflector<MeshCollider>& r) {
    reflectTrigger(r);
    r.field("vertices", &MeshCollider::vertices_).field("indices", &MeshCollider::indices_);
}
REGISTER_BEHAVIOUR(MeshCollider);

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    settingsChanged();
}

bool MeshCollider::describesMesh() const {
    // An empty mesh is one not given yet (code adds the collider, then its mesh): no fault.
    if (indices_.empty()) return false;
    std::string fault;
    if (indices_.size() % 3 != 0) {
        fault = std::to_string(indices_.size()) + " indices are not whole triangles";
    } else {
        for (int index : indices_) {
            if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size()) {
                fault = "index " + std::to_string(index) + " is not one of its " +
                        std::to_string(vertices_.size()) + " vertices";
                break;
            }
        }
    }
    if (fault.empty()) return true;
    Log::error("mesh collider on " + object().path() + " takes part in nothing: " + fault);
    return false;
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const glm::vec3& scale) const {
    // corner indexes without a range check, so a list that fails here must not reach MeshShape.
    if (!describesMesh()) return nullptr;
    return std::make_unique<MeshShape>(vertices_, indices_, scale);
}

glm::vec3 MeshCollider::surfaceNormal(const glm::vec3&, const glm::vec3& contactNormal,
                                      int triangle) const {
    const auto* mesh = static_cast<const MeshShape*>(shape());
    if (!mesh || triangle < 0 || triangle >= mesh->triangleCount()) return contactNormal;
    const glm::vec3 a = mesh->corner(triangle, 0);
    const glm::vec3 b = mesh->corner(triangle, 1);
    const glm::vec3 c = mesh->corner(triangle, 2);
    const glm::vec3 across = glm::cross(b - a, c - a);
    // A triangle with no area has no direction to normalize, so the contact's normal stands in.
    if (glm::length(across) < 1e-12f) return contactNormal;
    // Scale is already in the corners, so only the pose's rotation is applied.
    glm::vec3 normal = toGlm(worldPose().getBasis() * toBullet(glm::normalize(across)));
    // Winding may face either way, so the sign is chosen to agree with the contact: (0, -1, 0) met
    // from above comes back as (0, 1, 0).
    return glm::dot(normal, contactNormal) < 0.f ? -normal : normal;
}

}  // namespace engine
