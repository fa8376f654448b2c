/*
 * Turns scene and prefab files, or their text, into trees of built objects. Each entry point
 * narrows to a text version, which parses, hands the document to a SceneBuilder of its own and
 * takes the finished roots from it. The label, a file path or the caller's own, names the source
 * in errors.
 */
#include "platform/core/SceneFile.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneJson.h"

namespace engine {
namespace {

// No error of the JSON library leaves the loader: one the checks did not foresee still names
// the file.
template <class Build>
auto guarded(const std::string& label, Build build) {
    try {
        return build();
    } catch (const Json::exception& error) {
        // Errors of other types pass through guarded unchanged.
        throw SceneError(label + ": " + error.what());
    }
}

}  // namespace

std::vector<std::unique_ptr<SceneObject>> SceneFile::buildScene(std::string_view name,
                                                                Engine& engine) {
    std::string error;
    // Checked before the name becomes a path, so no file is read for a refused name.
    if (!isContentName(name, "scene", error)) throw SceneError(error);
    return build(engine.scenePath(name), engine);
}

std::vector<std::unique_ptr<SceneObject>> SceneFile::build(const std::filesystem::path& file,
                                                           Engine& engine) {
    return buildFromText(readSceneText(file), file.string(), engine);
}

std::vector<std::unique_ptr<SceneObject>> SceneFile::buildFromText(const std::string& text,
                                                                   const std::string& label,
                                                                   Engine& engine) {
    return guarded(label, [&] {
        SceneBuilder builder(label, engine);
        // The parsed document is a temporary that lives until this statement ends, which is long
        // enough for the builder's pointers into it: takeRoots only moves the finished objects
        // out.
        builder.buildScene(parseSceneJson(text, label));
        return builder.takeRoots();
    });
}

std::unique_ptr<SceneObject> SceneFile::buildPrefab(const std::filesystem::path& file,
                                                    Engine& engine) {
    return buildPrefabFromText(readSceneText(file), file.string(), engine);
}

std::unique_ptr<SceneObject> SceneFile::buildPrefabFromText(const std::string& text,
                                                            const std::string& label,
                                                            Engine& engine) {
    return guarded(label, [&] {
        SceneBuilder builder(label, engine);
        builder.buildPrefab(parseSceneJson(text, label));
        // The one root is moved out of the temporary vector before that vector is destroyed.
        return std::move(builder.takeRoots().front());
    });
}

}  // namespace engine
