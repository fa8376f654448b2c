#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace engine {

// Something a scene refers to by name: a sprite, an audio clip, a font.
struct Asset {
    std::string name;
    virtual ~Asset() = default;
};

// Assets by type and name, loaded on first use by the loader of their type and kept while the
// context lives, so a reference to one never dangles during a run and a test starts with none.
// Loaders are code, registered once per type when the program starts.
class Assets {
public:
    // Makes the asset `name` of its type, or explains in `error` why it cannot.
    using Loader =
        std::function<std::unique_ptr<Asset>(const std::string& name, std::string& error)>;

    // The assets of the current context.
    static Assets& current();
    static void registerLoader(std::type_index type, Loader loader);

    void add(std::type_index type, std::unique_ptr<Asset> asset);
    const Asset* find(std::type_index type, std::string_view name, std::string* error = nullptr);

    template <class T>
    static void registerLoader(Loader loader) {
        registerLoader(typeid(T), std::move(loader));
    }
    template <class T>
    const T* find(std::string_view name, std::string* error = nullptr) {
        return static_cast<const T*>(find(typeid(T), name, error));
    }

private:
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>, std::less<>> assets_;
};

}  // namespace engine
