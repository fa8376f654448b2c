#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace engine {

// The triangles of a primitive shape: each vertex a position, a normal and a texture coordinate
// (eight floats), the triangles counter-clockwise seen from outside.
struct PrimitiveMesh {
    static constexpr int kVertexFloats = 8;

    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;

    static PrimitiveMesh build(PrimitiveShape shape);
};

}  // namespace engine
