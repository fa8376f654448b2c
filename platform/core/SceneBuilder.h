#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/SceneObject.h"

namespace engine {

class Engine;
struct ClassInfo;

// Builds the objects of one scene or prefab file (see SceneFile.h for the format). The built
// objects stay with the builder until taken, so a writer can resolve the file's paths against
// them.
class SceneBuilder final : public DecodeContext {
public:
    SceneBuilder(std::string label, Engine& engine) : label_(std::move(label)), engine_(engine) {}

    // A scene file's objects, every setting applied.
    void buildScene(const Json& document);
    // A prefab file's one object, alone at the root, its paths relative to it.
    void buildPrefab(const Json& document);
    std::vector<std::unique_ptr<SceneObject>> takeRoots() { return std::move(roots_); }

    // Paths resolve from `base`: "" in a scene file, "/Root" in a prefab file built alone.
    void setBase(std::string base) { currentBase_ = std::move(base); }
    SceneObject& object(std::string_view path) override;
    const Asset& asset(std::type_index type, std::string_view name) override;

private:
    // One layer of settings of a behaviour: its component's own, then each override reaching
    // it, applied in that order. `base` is where its paths start: a prefab's settings are
    // written relative to the prefab's root, an override's in the placing file.
    struct SettingsLayer {
        Json settings;
        std::string base;
    };
    struct PendingSettings {
        Behaviour* behaviour;
        const ClassInfo* info;
        std::string objectPath;
        std::vector<SettingsLayer> layers;
    };

    [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const;
    SceneObject* findBuilt(std::string_view full) const;
    std::string objectName(const Json& j, const std::string& parentPath) const;
    std::unique_ptr<SceneObject> buildObject(const Json& j, const std::string& parentPath,
                                             const std::string& base, int depth);
    std::unique_ptr<SceneObject> buildPlacement(const Json& j, const std::string& parentPath,
                                                const std::string& base, int depth);
    Json placedPrefab(const Json& placement, const std::string& prefabName,
                      const std::string& parentPath);
    const Json& loadPrefab(const std::string& name, const std::string& path);
    void applyOverrides(const Json& overrides, SceneObject& placed, const std::string& placedPath,
                        const std::string& prefabName, const std::string& base);
    Behaviour& overriddenComponent(const SceneObject& node, const std::string& selector,
                                   const std::string& where, const std::string& prefabName) const;
    void addOverrideLayer(Behaviour& behaviour, const Json& settings, const std::string& where,
                          const std::string& base);
    void checkKeys(const Json& j, const std::string& path,
                   std::initializer_list<const char*> allowed) const;
    void checkSiblingNames(const std::vector<std::unique_ptr<SceneObject>>& siblings,
                           const std::string& parentPath, const char* kind) const;
    void applyObjectKeys(const Json& j, SceneObject& object, const std::string& path);
    void applyTransform(const Json& t, SceneObject& object, const std::string& path);
    void addComponents(const Json& components, SceneObject& object, const std::string& path,
                       const std::string& base);
    void addChildren(const Json& children, SceneObject& object, const std::string& path,
                     const std::string& base, int depth);
    void applySettings();

    std::string label_;
    Engine& engine_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<PendingSettings> pending_;
    std::unordered_map<const Behaviour*, std::size_t> pendingOf_;
    std::map<std::string, Json> prefabs_;
    std::string currentBase_;
    std::size_t builtObjects_ = 0;
};

}  // namespace engine
