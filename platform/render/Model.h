#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Assets.h"

namespace engine {

// A model as the scenes name it: content/models/NAME.glb, a glTF binary file of one mesh. Its
// triangles are read once, when a scene first names it, and kept while the run lasts; the
// renderer draws every object showing it from the one copy. Loading needs no GL, so a headless
// run checks and loads the same models a window draws.
struct Model : Asset {
    // Each vertex a position, a normal, a texture coordinate and a colour (white where the file
    // has none): twelve floats.
    static constexpr int kVertexFloats = 12;

    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;  // three to a triangle, counter-clockwise from outside
    glm::vec3 boundsMin{0.f};
    glm::vec3 boundsMax{0.f};
    // Drawn from both sides (its material says so): a model with open cloth or an inner wall
    // shows its inside; any other has only its outside drawn.
    bool doubleSided = false;

    std::size_t vertexCount() const { return vertices.size() / kVertexFloats; }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // The first mesh of the glTF binary `file`, all its triangle primitives together; null, with
    // the model's name, the file and what is wrong in `error`, when it cannot be drawn.
    static std::unique_ptr<Model> load(const std::filesystem::path& file, std::string& error);
    // The same from the file's bytes; `reason` says what is wrong, without the file's name.
    static std::unique_ptr<Model> parse(std::string_view glb, std::string& reason);
    // Where the model NAME lives: the running engine's content folder, models/NAME.glb.
    static std::filesystem::path pathOf(const std::string& name);
    // The most a model file may hold: far above any low-poly prop or figure's part.
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;
};

}  // namespace engine
