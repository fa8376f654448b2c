/*
 * Finds assets by type and name in the current context's map and, on a miss, has the type's loader
 * make one and keeps it. The loader table is shared by the whole process, while the assets belong
 * to their context. A failed load stores nothing, so the next find tries again.
 */
#include "platform/core/Assets.h"

#include "platform/core/Context.h"

namespace engine {

namespace {

std::map<std::type_index, Assets::Loader>& loaders() {
    static std::map<std::type_index, Assets::Loader> byType;
    return byType;
}

}  // namespace

Assets& Assets::current() {
    return Context::current().service<Assets>();
}

void Assets::registerLoader(std::type_index type, Loader loader) {
    loaders()[type] = std::move(loader);
}

// An asset already held under the same type and name is replaced and destroyed.
void Assets::add(std::type_index type, std::unique_ptr<Asset> asset) {
    std::string name = asset->name;
    assets_[{type, std::move(name)}] = std::move(asset);
}

const Asset* Assets::find(std::type_index type, std::string_view name, std::string* error) {
    auto key = std::make_pair(type, std::string(name));
    if (auto found = assets_.find(key); found != assets_.end()) return found->second.get();
    auto loader = loaders().find(type);
    if (loader == loaders().end()) {
        if (error) *error = "no asset named \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string why;
    std::unique_ptr<Asset> loaded = loader->second(key.second, why);
    if (!loaded) {
        if (error) *error = why.empty() ? "no asset named \"" + key.second + "\"" : why;
        return nullptr;
    }
    // Overwrites whatever name the loader set, so it matches the map key.
    loaded->name = key.second;
    const Asset* result = loaded.get();
    assets_[std::move(key)] = std::move(loaded);
    return result;
}

}  // namespace engine
