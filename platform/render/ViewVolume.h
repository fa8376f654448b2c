#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// The corners of the box round the positions that begin each `stride` floats of `vertices`
// (zero for none).
struct BoundingBox {
    glm::vec3 min{0.f};
    glm::vec3 max{0.f};

    static BoundingBox of(const std::vector<float>& vertices, std::size_t stride);
};

// A sphere round a mesh's triangles, in the mesh's own space.
struct BoundingSphere {
    glm::vec3 centre{0.f};
    float radius = 0.f;

    // The sphere round the box from `min` to `max`.
    static BoundingSphere around(const glm::vec3& min, const glm::vec3& max);
};

// What a camera or a light sees: the six sides of its projection and, in fog, the distance past
// which nothing shows. The renderer leaves out every mesh wholly outside it before sending the
// meshes: a software rasteriser shades every vertex it is sent, seen or not.
class ViewVolume {
public:
    // `reach` of 0 or below: no limit but the projection's far side.
    ViewVolume(const glm::mat4& viewProjection, const glm::vec3& eye, float reach);

    // Whether a mesh whose triangles lie within `bounds`, placed by `model`, may be seen. It may
    // say yes for a mesh just outside a corner, never no for one that shows.
    bool mayShow(const BoundingSphere& bounds, const glm::mat4& model) const;

private:
    std::array<glm::vec4, 6> planes_{};  // inward normals, of unit length, and their offsets
    glm::vec3 eye_;
    float reach_;
};

}  // namespace engine
