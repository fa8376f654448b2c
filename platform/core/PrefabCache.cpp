#include "platform/core/PrefabCache.h"

#include "platform/core/Context.h"
#include "platform/core/SceneJson.h"

namespace engine {

PrefabCache& PrefabCache::current() {
    return Context::current().service<PrefabCache>();
}

std::shared_ptr<const Json> PrefabCache::parsed(const std::filesystem::path& file) {
    std::string text = readSceneText(file);
    Entry& entry = entries_[file.string()];
    if (!entry.json || entry.text != text) {
        entry.json.reset();
        entry.json = std::make_shared<const Json>(parseSceneJson(text, file.string()));
        entry.text = std::move(text);
    }
    return entry.json;
}

}  // namespace engine
