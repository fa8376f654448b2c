#include "platform/ui/Sprite.h"

#include "platform/core/Engine.h"
#include "platform/ui/PngImage.h"

namespace engine {
namespace {

// Sprites named in scenes come from the content folder of the running engine.
[[maybe_unused]] const bool spriteLoaderInstalled = [] {
    Assets::global().setLoader<Sprite>(
        [](const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
            const Engine* engine = Engine::currentOrNull();
            const std::filesystem::path content =
                engine ? engine->contentDir() : std::filesystem::path(GRAVELIGHT_CONTENT_DIR);
            return loadSpriteFile(content / "sprites" / (name + ".png"), error);
        });
    return true;
}();

}  // namespace

std::unique_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, std::string& error) {
    if (!std::filesystem::is_regular_file(file)) {
        error = "no sprite file " + file.string();
        return nullptr;
    }
    int width = 0;
    int height = 0;
    std::string reason;
    if (!PngImage::readSize(file, width, height, reason)) {
        error = file.string() + " is not a PNG file" + (reason.empty() ? "" : ": " + reason);
        return nullptr;
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->name = file.stem().string();
    sprite->width = width;
    sprite->height = height;
    sprite->file = file;
    return sprite;
}

}  // namespace engine
