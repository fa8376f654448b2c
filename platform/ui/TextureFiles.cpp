#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneJson.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace engine {
namespace {

// The surfaces' textures are read as sprites are, from content/textures of the running engine:
// a scene naming one checks its PNG header, and the content check reads every one there.
std::unique_ptr<Texture> loadTextureFile(const std::string& name, const std::filesystem::path& file,
                                         std::string& error) {
    auto texture = std::make_unique<Texture>();
    if (!readPictureSize(file, "texture", texture->width, texture->height, error)) {
        error = "texture " + quoteForMessage(name) + ": " + error;
        return nullptr;
    }
    texture->file = file;
    return texture;
}

[[maybe_unused]] const bool textureLoaderInstalled = [] {
    ContentCheck::addFolder(
        "textures", ".png", [](const std::filesystem::path& file, std::string& error) {
            return loadTextureFile(file.stem().string(), file, error) != nullptr;
        });
    Assets::registerLoader<Texture>(
        [](const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
            if (!isContentName(name, "texture", error)) return nullptr;
            const Engine* engine = Engine::currentOrNull();
            const std::filesystem::path content =
                engine ? engine->contentDir() : std::filesystem::path(GRAVELIGHT_CONTENT_DIR);
            return loadTextureFile(name, content / "textures" / (name + ".png"), error);
        });
    return true;
}();

}  // namespace
}  // namespace engine
