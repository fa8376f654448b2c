/*
 * Works out whether a mesh can be left undrawn. Its vertices give a box and the box a sphere;
 * mayShow then moves the sphere into the world and tests it against six planes and a distance from
 * the eye. The planes are made once, in the constructor, so a camera that moves needs a new
 * ViewVolume.
 */
#include "platform/render/ViewVolume.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

BoundingBox BoundingBox::of(const std::vector<float>& vertices, std::size_t stride) {
    if (vertices.size() < 3) return {};
    BoundingBox box{glm::vec3(vertices[0], vertices[1], vertices[2]),
                    glm::vec3(vertices[0], vertices[1], vertices[2])};
    // The first position has already seeded the box. `stride` must be above zero or the loop would
    // not end; a last record too short for a position is skipped.
    for (std::size_t at = stride; at + 2 < vertices.size(); at += stride) {
        const glm::vec3 position(vertices[at], vertices[at + 1], vertices[at + 2]);
        box.min = glm::min(box.min, position);
        box.max = glm::max(box.max, position);
    }
    return box;
}

BoundingSphere BoundingSphere::around(const glm::vec3& min, const glm::vec3& max) {
    // Half the diagonal reaches the corners: a box from -1 to 1 on each axis gives about 1.73.
    return {(min + max) * 0.5f, glm::length(max - min) * 0.5f};
}

ViewVolume::ViewVolume(const glm::mat4& viewProjection, const glm::vec3& eye, float reach)
    : eye_(eye), reach_(reach) {
    // Each side of clip space, -w <= x, y, z <= w, as a plane in the world: the matrix's last
    // row plus or minus one of the others.
    const glm::mat4 rows = glm::transpose(viewProjection);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(2 * axis)] = rows[3] + rows[axis];
        planes_[static_cast<std::size_t>(2 * axis + 1)] = rows[3] - rows[axis];
    }
    for (glm::vec4& plane : planes_) {
        const float length = glm::length(glm::vec3(plane));
        // With a unit normal the plane gives true distances, which can be compared with a radius.
        if (length > 0.f) plane /= length;
    }
}

bool ViewVolume::mayShow(const BoundingSphere& bounds, const glm::mat4& model) const {
    const glm::vec3 centre = glm::vec3(model * glm::vec4(bounds.centre, 1.f));
    // A scaled mesh's sphere grows with its longest axis.
    const float stretch = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                              glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                              glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    const float radius = bounds.radius * stretch;
    for (const glm::vec4& plane : planes_) {
        // At a signed distance of -3 a sphere of radius 2 is wholly outside; at -1 it still
        // reaches in.
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    }
    // Measured to the sphere's near side: a centre 12 away with radius 3 passes a reach of 10.
    return reach_ <= 0.f || glm::length(centre - eye_) - radius < reach_;
}

}  // namespace engine
