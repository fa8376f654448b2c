/*
 * Builds the vertex and index lists of the primitive shapes in memory, without touching GL.
 * PrimitiveMesh::build() picks a shape's function, which fills a fresh MeshBuilder and returns its
 * mesh. Flat shapes are put together from face(), while the round ones lay down rows of vertices
 * first and then join them by index arithmetic, so the order of the vertices matters there. The
 * cube, sphere and cylinder are one unit across and centred on the origin, the plane is ten units
 * wide and faces +y, and the quad is one unit wide and faces -z.
 */
#include "platform/render/gl/PrimitiveMesh.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
namespace {

constexpr int kRoundSegments = 16;
// The game's spheres are small glows (bulbs, flames, eyes), whose outline is all that shows: a
// coarser one halves their triangles, which a software rasteriser pays for each.
constexpr int kSphereSegments = 12;
constexpr float kPi = 3.14159265f;

// Grows one mesh: vertex() hands out indices in the order of its calls, and triangle() takes them.
struct MeshBuilder {
    PrimitiveMesh mesh;

    std::uint16_t vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        mesh.vertices.insert(mesh.vertices.end(), {position.x, position.y, position.z, normal.x,
                                                   normal.y, normal.z, uv.x, uv.y});
        // The first vertex makes 8 floats, so 8 / 8 - 1 = 0. Sixteen bits can number 65536
        // vertices; the sphere, the largest shape here, has 91.
        return static_cast<std::uint16_t>(mesh.vertices.size() / PrimitiveMesh::kVertexFloats - 1);
    }
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // A flat quad from its centre, two half-extent axes and its normal, wound to face outward;
    // its texture runs once across it, `repeats` times for a wide one.
    void face(glm::vec3 centre, glm::vec3 u, glm::vec3 v, float repeats = 1.f) {
        // The order of the axes decides the side that shows: swapping `u` and `v` turns both the
        // normal and the winding round. They must not be parallel or zero, or there is no normal
        // to scale to length one.
        const glm::vec3 normal = glm::normalize(glm::cross(u, v));
        const std::uint16_t a = vertex(centre - u - v, normal, {0.f, 0.f});
        const std::uint16_t b = vertex(centre + u - v, normal, {repeats, 0.f});
        const std::uint16_t c = vertex(centre + u + v, normal, {repeats, repeats});
        const std::uint16_t d = vertex(centre - u + v, normal, {0.f, repeats});
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

PrimitiveMesh cube() {
    MeshBuilder b;
    const float h = 0.5f;
    // For +x, (0, 0, -h) x (0, h, 0) = (h * h, 0, 0), which points outward. Each face has four
    // vertices of its own, 24 in all, so the edges stay sharp.
    b.face({h, 0, 0}, {0, 0, -h}, {0, h, 0});
    b.face({-h, 0, 0}, {0, 0, h}, {0, h, 0});
    b.face({0, h, 0}, {h, 0, 0}, {0, 0, -h});
    b.face({0, -h, 0}, {h, 0, 0}, {0, 0, h});
    b.face({0, 0, h}, {h, 0, 0}, {0, h, 0});
    b.face({0, 0, -h}, {-h, 0, 0}, {0, h, 0});
    return b.mesh;
}

PrimitiveMesh sphere() {
    MeshBuilder b;
    const int rings = kSphereSegments / 2;
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = kPi * static_cast<float>(ring) / rings;
        // One column more than there are segments: the last lies on the first but has a texture
        // coordinate of 1, not 0. Sharing them would squeeze the whole texture backwards into the
        // last strip.
        for (int segment = 0; segment <= kSphereSegments; ++segment) {
            const float azimuth = 2.f * kPi * static_cast<float>(segment) / kSphereSegments;
            const glm::vec3 normal{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                   std::sin(polar) * std::sin(azimuth)};
            b.vertex(normal * 0.5f, normal,
                     {static_cast<float>(segment) / kSphereSegments,
                      1.f - static_cast<float>(ring) / rings});
        }
    }
    const int row = kSphereSegments + 1;
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < kSphereSegments; ++segment) {
            // `c` lies right below `a`, one row on: ring 1, segment 2 gives a = 15 and c = 28.
            const auto a = static_cast<std::uint16_t>(ring * row + segment);
            const auto c = static_cast<std::uint16_t>(a + row);
            // The rows at the poles are fans: their other triangle would have no area.
            if (ring > 0) b.triangle(a, static_cast<std::uint16_t>(a + 1), c);
            if (ring < rings - 1)
                b.triangle(static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(c + 1), c);
        }
    }
    return b.mesh;
}

PrimitiveMesh cylinder() {
    MeshBuilder b;
    for (int segment = 0; segment <= kRoundSegments; ++segment) {
        const float azimuth = 2.f * kPi * static_cast<float>(segment) / kRoundSegments;
        const glm::vec3 normal{std::cos(azimuth), 0.f, std::sin(azimuth)};
        const float around = static_cast<float>(segment) / kRoundSegments;
        // Bottom and top alternate, so even indices are the lower rim and odd ones the upper; the
        // side's triangles below rely on it.
        b.vertex(normal * 0.5f + glm::vec3(0, -0.5f, 0), normal, {around, 0.f});
        b.vertex(normal * 0.5f + glm::vec3(0, 0.5f, 0), normal, {around, 1.f});
    }
    for (int segment = 0; segment < kRoundSegments; ++segment) {
        const auto a = static_cast<std::uint16_t>(segment * 2);
        b.triangle(a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2));
        b.triangle(static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3),
                   static_cast<std::uint16_t>(a + 2));
    }
    // The caps repeat the rim's positions with vertices of their own, since their normals point
    // along y and the side's point outward.
    for (const float y : {0.5f, -0.5f}) {
        const glm::vec3 up{0.f, y > 0.f ? 1.f : -1.f, 0.f};
        const std::uint16_t centre = b.vertex({0.f, y, 0.f}, up, {0.5f, 0.5f});
        for (int segment = 0; segment <= kRoundSegments; ++segment) {
            const float azimuth = 2.f * kPi * static_cast<float>(segment) / kRoundSegments;
            const glm::vec2 rim{std::cos(azimuth), std::sin(azimuth)};
            // Maps the cap to the circle inside the texture's square: rim (1, 0) reads (1, 0.5).
            b.vertex({0.5f * rim.x, y, 0.5f * rim.y}, up, rim * 0.5f + 0.5f);
        }
        for (int segment = 0; segment < kRoundSegments; ++segment) {
            const auto a = static_cast<std::uint16_t>(centre + 1 + segment);
            // The azimuth turns from +x toward +z, which is clockwise seen from above, so the top
            // cap takes its rim backwards and the bottom one forwards.
            if (y > 0.f) {
                b.triangle(centre, static_cast<std::uint16_t>(a + 1), a);
            } else {
                b.triangle(centre, a, static_cast<std::uint16_t>(a + 1));
            }
        }
    }
    return b.mesh;
}

PrimitiveMesh plane() {
    MeshBuilder b;
    // Ground: its texture repeats every unit of its ten.
    b.face({0, 0, 0}, {5.f, 0, 0}, {0, 0, -5.f}, 10.f);
    return b.mesh;
}

PrimitiveMesh quad() {
    MeshBuilder b;
    // The negative first axis is what turns the normal to -z; the texture's u therefore starts at
    // x = 0.5 and grows toward -x.
    b.face({0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0});
    return b.mesh;
}

}  // namespace

PrimitiveMesh PrimitiveMesh::build(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Cube:
            return cube();
        case PrimitiveShape::Sphere:
            return sphere();
        case PrimitiveShape::Cylinder:
            return cylinder();
        case PrimitiveShape::Plane:
            return plane();
        case PrimitiveShape::Quad:
            return quad();
    }
    // Reached only by a value that none of the cases names, which still gets a shape that can be
    // drawn.
    return cube();
}

}  // namespace engine
