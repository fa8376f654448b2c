/*
 * Turns the bytes of a model file into a Model ready to draw. The asset loader and the content
 * check both go through load, which reads the file and hands its bytes to parse; parse leaves the
 * decoding to readGltfMesh, moves the arrays across and then measures their bounds. A failure at
 * either step ends as a null pointer and one message naming the model and the file.
 */
#include "platform/render/Model.h"

#include <algorithm>
#include <cstring>

#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/SceneJson.h"
#include "platform/render/GltfReader.h"
#include "platform/render/ViewVolume.h"

namespace engine {
namespace {

static_assert(Model::kVertexFloats == GltfMesh::kVertexFloats);

// Models load on first use, as a scene names them; the content check reads every one there.
[[maybe_unused]] const bool modelLoaderInstalled = [] {
    ContentCheck::addFolder("models", ".glb",
                            [](const std::filesystem::path& file, std::string& error) {
                                return Model::load(file, error) != nullptr;
                            });
    Assets::registerLoader<Model>(
        [](const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
            // The name is checked before pathOf joins it into a path, so a refused name never
            // leads to a read.
            if (!isContentName(name, "model", error)) return nullptr;
            return Model::load(Model::pathOf(name), error);
        });
    return true;
}();

void growBounds(Model& model) {
    const BoundingBox box = BoundingBox::of(model.vertices, Model::kVertexFloats);
    model.boundsMin = box.min;
    model.boundsMax = box.max;
}

}  // namespace

std::filesystem::path Model::pathOf(const std::string& name) {
    const Engine* engine = Engine::currentOrNull();
    // With no engine running, the content folder fixed at build time is used.
    const std::filesystem::path content =
        engine ? engine->contentDir() : std::filesystem::path(GRAVELIGHT_CONTENT_DIR);
    return content / "models" / (name + ".glb");
}

std::unique_ptr<Model> Model::parse(std::string_view glb, std::string& reason) {
    GltfMesh mesh;
    if (!readGltfMesh(glb, mesh, reason)) return nullptr;
    auto model = std::make_unique<Model>();
    model->vertices = std::move(mesh.vertices);
    model->indices = std::move(mesh.indices);
    model->doubleSided = mesh.doubleSided;
    // Must follow the move of the vertices, since the box is measured from them.
    growBounds(*model);
    return model;
}

std::unique_ptr<Model> Model::load(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.stem().string();
    std::string bytes;
    std::string reason;
    std::unique_ptr<Model> model;
    // A failed read skips the parse; either failure leaves the model null and its cause in
    // `reason`.
    if (readRegularFile(file, kMaxBytes, bytes, reason) == FileFault::None)
        model = parse(bytes, reason);
    if (!model) {
        error =
            "cannot read model " + quoteForMessage(name) + " from " + file.string() + ": " + reason;
    }
    return model;
}

}  // namespace engine
