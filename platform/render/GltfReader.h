#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The triangles of a glTF binary file's first mesh, its primitives one after another, each
// vertex as Model lays them out (position, normal, texture coordinate, colour).
struct GltfMesh {
    static constexpr std::size_t kVertexFloats = 12;

    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    // Whether a primitive's material is drawn from both sides: open cloth, an inner wall.
    bool doubleSided = false;
};

// False, with what is wrong in `reason`, for anything that is not a glTF binary file whose first
// mesh has triangles with positions and normals inside its own buffer, every index naming one of
// its vertices. The file may name no other file: a model is one file.
bool readGltfMesh(std::string_view glb, GltfMesh& mesh, std::string& reason);

}  // namespace engine
