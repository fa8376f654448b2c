// A model file of any bytes, read as a scene's model is (`Model::parse`, tinygltf and our
// checks of its accessors): a model or a reason, never both or neither, and a model whose every
// index names one of its vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const auto model = engine::Model::parse(bytes, reason);
    if (!model == reason.empty()) std::abort();
    if (!model) return 0;
    if (model->vertices.size() % engine::Model::kVertexFloats != 0) std::abort();
    if (model->indices.empty() || model->indices.size() % 3 != 0) std::abort();
    for (const std::uint32_t index : model->indices) {
        if (index >= model->vertexCount()) std::abort();
    }
    return 0;
}
