#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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
    // written relative to the prefab's root, an override's in the placing file. Both point into
    // the documents and the bases the builder holds until it is done.
    struct SettingsLayer {
        const Json* settings;
        const std::string* base;
        bool isComponent;  // a component's own keys hold its "type" beside the settings
    };
    struct PendingSettings {
        Behaviour* behaviour;
        const ClassInfo* info;
        SettingsLayer own;
        std::vector<SettingsLayer> overrides;
    };
    // The keys a placement lays over its prefab's object: name, tag, layer, active flag and the
    // transform (key by key).
    struct ObjectHead {
        const Json* name = nullptr;
        const Json* tag = nullptr;
        const Json* layer = nullptr;
        const Json* active = nullptr;
        const Json* transform = nullptr;
    };
    // The keys of one object of a file, found in one walk over them rather than one search
    // each. `unknown` is the first (in the file's key order) that no object may have;
    // `unknownUnplaced` the first that an object placing no prefab may not have.
    struct ObjectKeys {
        ObjectHead head;
        const Json* components = nullptr;
        const Json* children = nullptr;
        const Json* prefab = nullptr;
        const Json* overrides = nullptr;
        const std::string* unknown = nullptr;
        const std::string* unknownUnplaced = nullptr;
    };
    // An object's head with its placements' laid over it, read in place: a prefab placed a
    // hundred times is never copied. Each key points at the outermost placement's value that
    // has it, else the object's own.
    struct PlacedKeys {
        ObjectHead head;
        // Both the placement and the prefab give a transform object: the two merged.
        std::unique_ptr<Json> mergedTransform;
    };

    [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const;
    SceneObject* findBuilt(std::string_view full) const;
    static ObjectKeys keysIn(const Json& j);
    static PlacedKeys keysOf(const ObjectKeys& own, const PlacedKeys& over);
    std::string objectName(const Json* name, const std::string& parentPath) const;
    std::unique_ptr<SceneObject> buildObject(const Json& j, const PlacedKeys& over,
                                             const std::string& parentPath, const std::string& base,
                                             int depth);
    std::unique_ptr<SceneObject> buildPlacement(const ObjectKeys& own, const PlacedKeys& over,
                                                const std::string& parentPath,
                                                const std::string& base, int depth);
    const Json& loadPrefab(const std::string& name, const std::string& path);
    void applyOverrides(const Json& overrides, SceneObject& placed, const std::string& placedPath,
                        const std::string& prefabName, const std::string& base,
                        std::size_t firstPending);
    Behaviour& overriddenComponent(const SceneObject& node, const std::string& selector,
                                   const std::string& where, const std::string& prefabName) const;
    void addOverrideLayer(Behaviour& behaviour, const Json& settings, const std::string& where,
                          const std::string& base, std::size_t firstPending);
    void checkKeys(const Json& j, const std::string& path,
                   std::initializer_list<const char*> allowed) const;
    void checkSiblingNames(const std::vector<std::unique_ptr<SceneObject>>& siblings,
                           const std::string& parentPath, const char* kind) const;
    void applyObjectKeys(const ObjectHead& keys, SceneObject& object, const std::string& path);
    void applyTransform(const Json& t, SceneObject& object, const std::string& path);
    void addComponents(const Json& components, SceneObject& object, const std::string& path,
                       const std::string& base);
    void addChildren(const Json& children, SceneObject& object, const std::string& path,
                     const std::string& base, int depth);
    void applySettings();
    void applyLayer(const PendingSettings& settings, const SettingsLayer& layer);

    std::string label_;
    Engine& engine_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<PendingSettings> pending_;
    // The prefabs this build placed, shared with the run's cache, so the settings pointing into
    // them stay valid whatever the cache does meanwhile.
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> prefabs_;
    // Where each placement's paths start; a deque, so the layers can point at them.
    std::deque<std::string> bases_;
    std::string currentBase_;
    std::string pathBuffer_;  // a reference's full path, reused from one to the next
    std::size_t builtObjects_ = 0;
};

}  // namespace engine
