#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace engine {

// The triangles of a primitive shape: each vertex a position and a normal (six floats), the
// triangles counter-clockwise seen from outside.
struct PrimitiveMesh {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;

    static PrimitiveMesh build(PrimitiveShape shape);
};

}  // namespace engine
