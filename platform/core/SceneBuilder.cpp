#include "platform/core/SceneBuilder.h"

#include <charconv>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneJson.h"

namespace engine {
namespace {

constexpr int kMaxPrefabDepth = 8;
constexpr std::size_t kMaxNameLength = 100;
// The biggest shipped scene builds 1635 objects. Prefabs placing prefabs multiply, so a few
// small files could otherwise ask for millions; the count is checked as each object is made,
// before the memory for the rest is spent.
constexpr std::size_t kMaxObjects = 10'000;

// An override's component: "Class" is the first of its class on the object, "Class[1]" the
// second, and so on.
struct ComponentSelector {
    std::string className;
    std::size_t index = 0;
};

bool parseSelector(const std::string& key, ComponentSelector& out) {
    const std::size_t open = key.find('[');
    if (open == std::string::npos) {
        out = {key, 0};
        return true;
    }
    if (key.back() != ']' || open + 2 > key.size() - 1) return false;
    const char* first = key.data() + open + 1;
    const char* last = key.data() + key.size() - 1;
    std::size_t index = 0;
    auto [stop, error] = std::from_chars(first, last, index);
    if (error != std::errc() || stop != last) return false;
    out = {key.substr(0, open), index};
    return true;
}

std::string bracketed(std::size_t index) {
    return "[" + std::to_string(index) + "]";
}

}  // namespace

void SceneBuilder::fail(const std::string& objectPath, const std::string& what) const {
    throw SceneError(label_ + ": " + (objectPath.empty() ? "" : objectPath + ": ") + what);
}

void SceneBuilder::buildScene(const Json& document) {
    if (!document.is_object()) fail("", "a scene file holds an object {\"objects\": [...]}");
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "objects") fail("", "unknown key " + quoteForMessage(it.key()));
    }
    if (!document.contains("objects") || !document["objects"].is_array()) {
        fail("", "\"objects\" must be an array of objects");
    }
    for (const Json& object : document["objects"])
        roots_.push_back(buildObject(object, "", "", 0));
    checkSiblingNames(roots_, "", "objects");
    applySettings();
}

void SceneBuilder::buildPrefab(const Json& document) {
    if (!document.is_object() || document.contains("objects")) {
        fail("", "a prefab file holds one object {\"name\": ..., ...}");
    }
    const std::string base = "/" + objectName(document, "");
    roots_.push_back(buildObject(document, "", base, 0));
    applySettings();
}

SceneObject& SceneBuilder::object(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        throw DecodeError("", "object path " + quoteForMessage(path) + " must start with /");
    }
    std::string full = currentBase_.empty() ? std::string(path)
                       : path == "/"        ? currentBase_
                                            : currentBase_ + std::string(path);
    if (SceneObject* found = findBuilt(full)) return *found;
    SceneObject* live = engine_.find(full);
    if (live && engine_.isKeptAcrossLoads(*live)) return *live;
    throw DecodeError("", "no object at path " + quoteForMessage(full));
}

const Asset& SceneBuilder::asset(std::type_index type, std::string_view name) {
    std::string error;
    const Asset* found = Assets::current().find(type, name, &error);
    if (!found) throw DecodeError("", error);
    return *found;
}

SceneObject* SceneBuilder::findBuilt(std::string_view full) const {
    std::string_view rest = full.substr(1);
    const std::size_t slash = rest.find('/');
    const std::string_view rootName = rest.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        if (SceneObject* found = root->find(rest.substr(slash + 1))) return found;
    }
    return nullptr;
}

// The object's name, checked: a path must reach it, and a message must be able to show it.
std::string SceneBuilder::objectName(const Json& j, const std::string& parentPath) const {
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        fail(parentPath + "/?", "an object needs a non-empty \"name\"");
    }
    const std::string name = j["name"].get<std::string>();
    if (name.size() > kMaxNameLength) {
        fail(parentPath + "/?", "the name " + quoteForMessage(name) + " is longer than " +
                                    std::to_string(kMaxNameLength) + " characters");
    }
    if (name.find('/') != std::string::npos) {
        fail(parentPath + "/?",
             "the name " + quoteForMessage(name) + " contains \"/\", so no path could reach it");
    }
    return name;
}

std::unique_ptr<SceneObject> SceneBuilder::buildObject(const Json& j, const std::string& parentPath,
                                                       const std::string& base, int depth) {
    if (!j.is_object())
        fail(parentPath.empty() ? "/" : parentPath, "an object must be a JSON object");
    if (j.contains("prefab")) return buildPlacement(j, parentPath, base, depth);
    const std::string name = objectName(j, parentPath);
    const std::string path = parentPath + "/" + name;
    checkKeys(j, path, {"name", "tag", "layer", "active", "transform", "components", "children"});
    if (++builtObjects_ > kMaxObjects)
        fail(path, "the file builds more than " + std::to_string(kMaxObjects) +
                       " objects (prefabs placing many prefabs?)");
    auto object = std::make_unique<SceneObject>(name);
    applyObjectKeys(j, *object, path);
    if (j.contains("components")) addComponents(j["components"], *object, path, base);
    if (j.contains("children")) addChildren(j["children"], *object, path, base, depth);
    return object;
}

// A prefab placed in the scene: the prefab's object with the placement's name, tag, layer,
// active flag and transform over its own, then the placement's overrides, then any components
// and children the placement adds.
std::unique_ptr<SceneObject> SceneBuilder::buildPlacement(const Json& j,
                                                          const std::string& parentPath,
                                                          const std::string& base, int depth) {
    const std::string shownPath =
        parentPath + "/" + (j.contains("name") ? objectName(j, parentPath) : std::string("?"));
    if (!j["prefab"].is_string()) fail(shownPath, "\"prefab\" must be a prefab name");
    const std::string prefabName = j["prefab"].get<std::string>();
    std::string nameError;
    if (!isContentName(prefabName, "prefab", nameError)) fail(shownPath, nameError);
    if (depth >= kMaxPrefabDepth)
        fail(shownPath, "prefabs nested too deep (a prefab placing itself?)");
    const Json prefab = placedPrefab(j, prefabName, shownPath);
    const std::string placedPath = parentPath + "/" + objectName(prefab, parentPath);
    checkKeys(j, placedPath,
              {"prefab", "name", "tag", "layer", "active", "transform", "overrides", "components",
               "children"});
    std::unique_ptr<SceneObject> object = buildObject(prefab, parentPath, placedPath, depth + 1);
    if (j.contains("overrides"))
        applyOverrides(j["overrides"], *object, placedPath, prefabName, base);
    if (j.contains("components")) addComponents(j["components"], *object, placedPath, base);
    if (j.contains("children")) addChildren(j["children"], *object, placedPath, base, depth);
    return object;
}

// The prefab's object with the placement's own keys laid over it; a transform key by key.
Json SceneBuilder::placedPrefab(const Json& placement, const std::string& prefabName,
                                const std::string& shownPath) {
    Json prefab = loadPrefab(prefabName, shownPath);
    for (const char* key : {"name", "tag", "layer", "active"}) {
        if (placement.contains(key)) prefab[key] = placement[key];
    }
    if (placement.contains("transform")) {
        const Json& transform = placement["transform"];
        if (transform.is_object() && prefab.contains("transform") &&
            prefab["transform"].is_object()) {
            for (auto it = transform.begin(); it != transform.end(); ++it)
                prefab["transform"][it.key()] = it.value();
        } else {
            prefab["transform"] = transform;
        }
    }
    return prefab;
}

const Json& SceneBuilder::loadPrefab(const std::string& name, const std::string& path) {
    auto cached = prefabs_.find(name);
    if (cached == prefabs_.end()) {
        const std::filesystem::path file = engine_.prefabPath(name);
        std::error_code ignored;
        if (!std::filesystem::exists(file, ignored))
            fail(path, "no prefab \"" + name + "\" (" + file.string() + ")");
        Json parsed = parseSceneJson(readSceneText(file), file.string());
        if (!parsed.is_object()) fail(path, "prefab \"" + name + "\" must hold one object");
        cached = prefabs_.emplace(name, std::move(parsed)).first;
    }
    return cached->second;
}

void SceneBuilder::applyOverrides(const Json& overrides, SceneObject& placed,
                                  const std::string& placedPath, const std::string& prefabName,
                                  const std::string& base) {
    if (!overrides.is_object()) fail(placedPath, "\"overrides\" must be an object");
    for (auto target = overrides.begin(); target != overrides.end(); ++target) {
        const std::string& relative = target.key();
        const std::string where =
            relative.empty() ? placedPath : placedPath + "/" + cutForMessage(relative);
        SceneObject* node = relative.empty() ? &placed : placed.find(relative);
        if (!node) {
            fail(placedPath,
                 "no object " + quoteForMessage(relative) + " in prefab \"" + prefabName + "\"");
        }
        if (!target.value().is_object()) fail(where, "an override is {\"Class\": {settings}}");
        for (auto cls = target.value().begin(); cls != target.value().end(); ++cls) {
            Behaviour& component = overriddenComponent(*node, cls.key(), where, prefabName);
            if (!cls.value().is_object())
                fail(where, quoteForMessage(cls.key()) + ": an override is {setting: value}");
            addOverrideLayer(component, cls.value(), where, base);
        }
    }
}

Behaviour& SceneBuilder::overriddenComponent(const SceneObject& node, const std::string& selector,
                                             const std::string& where,
                                             const std::string& prefabName) const {
    ComponentSelector wanted;
    if (!parseSelector(selector, wanted)) {
        fail(where, quoteForMessage(selector) +
                        ": a component is \"Class\" or \"Class[N]\", the Nth of its class from 0");
    }
    const ClassInfo* info = Registry::global().find(wanted.className);
    if (!info) fail(where, "unknown behaviour " + quoteForMessage(wanted.className));
    std::size_t seen = 0;
    for (const auto& component : node.components()) {
        if (!info->isInstance(*component)) continue;
        if (seen++ == wanted.index) return *component;
    }
    if (wanted.index == 0) fail(where, "no " + info->name + " in prefab \"" + prefabName + "\"");
    fail(where, "no " + info->name + bracketed(wanted.index) + " in prefab \"" + prefabName +
                    "\": the object has " + std::to_string(seen) + " " + info->name +
                    (seen == 1 ? "" : "s") + ", counted from [0]");
}

void SceneBuilder::addOverrideLayer(Behaviour& behaviour, const Json& settings,
                                    const std::string& where, const std::string& base) {
    PendingSettings& pending = pending_[pendingOf_.at(&behaviour)];
    Json layer = settings;
    if (layer.contains("enabled")) {
        if (!layer["enabled"].is_boolean())
            fail(where, pending.info->name + ".enabled must be true or false");
        behaviour.setEnabled(layer["enabled"].get<bool>());
        layer.erase("enabled");
    }
    pending.layers.push_back({std::move(layer), base});
}

void SceneBuilder::checkKeys(const Json& j, const std::string& path,
                             std::initializer_list<const char*> allowed) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* key : allowed)
            known = known || it.key() == key;
        if (!known) fail(path, "unknown key " + quoteForMessage(it.key()));
    }
}

// A path reaches only the first of two siblings with one name, so the second is refused.
void SceneBuilder::checkSiblingNames(const std::vector<std::unique_ptr<SceneObject>>& siblings,
                                     const std::string& parentPath, const char* kind) const {
    std::map<std::string_view, std::size_t> firstWithName;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        auto [first, fresh] = firstWithName.emplace(siblings[i]->name(), i);
        if (fresh) continue;
        fail(parentPath.empty() ? "/" : parentPath,
             std::string(kind) + " " + bracketed(first->second) + " and " + bracketed(i) +
                 " are both named \"" + siblings[i]->name() + "\"; a path reaches only the first");
    }
}

void SceneBuilder::applyObjectKeys(const Json& j, SceneObject& object, const std::string& path) {
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) fail(path, "\"tag\" must be a string");
        object.setTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        int layer = -1;
        if (!readInteger(j["layer"], layer) || layer < 0 || layer > 31) {
            fail(path, "\"layer\" must be an integer in 0..31, got " + describeJson(j["layer"]));
        }
        object.setLayer(layer);
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) fail(path, "\"active\" must be true or false");
        object.setActive(j["active"].get<bool>());
    }
    if (j.contains("transform")) applyTransform(j["transform"], object, path);
}

void SceneBuilder::applyTransform(const Json& t, SceneObject& object, const std::string& path) {
    if (!t.is_object()) fail(path, "\"transform\" must be an object");
    checkKeys(t, path, {"position", "rotation", "scale"});
    auto vector = [&](const char* key) {
        glm::vec3 value{0.f};
        try {
            FieldCodec<glm::vec3>::decode(t[key], value, *this);
        } catch (const DecodeError& error) {
            fail(path, std::string("transform.") + key + ": " + error.what());
        }
        return value;
    };
    if (t.contains("position")) object.transform().setLocalPosition(vector("position"));
    if (t.contains("rotation")) object.transform().setLocalEulerAngles(vector("rotation"));
    if (t.contains("scale")) object.transform().setLocalScale(vector("scale"));
}

void SceneBuilder::addComponents(const Json& components, SceneObject& object,
                                 const std::string& path, const std::string& base) {
    if (!components.is_array()) fail(path, "\"components\" must be an array");
    for (const Json& c : components) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            fail(path, "a component needs a \"type\"");
        }
        const std::string type = c["type"].get<std::string>();
        const ClassInfo* info = Registry::global().find(type);
        if (!info) fail(path, "unknown behaviour " + quoteForMessage(type));
        Behaviour& behaviour = object.addBehaviour(info->create());
        Json settings = c;
        settings.erase("type");
        if (settings.contains("enabled")) {
            if (!settings["enabled"].is_boolean())
                fail(path, type + ".enabled must be true or false");
            behaviour.setEnabled(settings["enabled"].get<bool>());
            settings.erase("enabled");
        }
        pendingOf_[&behaviour] = pending_.size();
        pending_.push_back({&behaviour, info, path, {{std::move(settings), base}}});
    }
}

void SceneBuilder::addChildren(const Json& children, SceneObject& object, const std::string& path,
                               const std::string& base, int depth) {
    if (!children.is_array()) fail(path, "\"children\" must be an array");
    for (const Json& child : children)
        object.adoptChild(buildObject(child, path, base, depth));
    checkSiblingNames(object.children(), path, "children");
}

void SceneBuilder::applySettings() {
    for (PendingSettings& settings : pending_) {
        for (const SettingsLayer& layer : settings.layers) {
            currentBase_ = layer.base;
            for (auto it = layer.settings.begin(); it != layer.settings.end(); ++it) {
                const std::string where = settings.info->name + "." + cutForMessage(it.key());
                const FieldEntry<Behaviour>* field = settings.info->field(it.key());
                if (!field) fail(settings.objectPath, where + ": unknown setting");
                try {
                    field->decode(*settings.behaviour, it.value(), *this);
                } catch (const DecodeError& error) {
                    fail(settings.objectPath, where + error.where + ": " + error.what());
                }
            }
        }
    }
    currentBase_.clear();
}

}  // namespace engine
