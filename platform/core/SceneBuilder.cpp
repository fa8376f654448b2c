/*
 * Turns a scene or prefab document into a tree of objects with their behaviours and settings. It
 * works in two passes: buildObject and its helpers make the objects and behaviours and queue the
 * settings in pending_, then applySettings decodes them, so a reference may name an object that
 * comes later in the file. Decoding calls back into object() and asset() to resolve names. The
 * queue holds pointers into the JSON and into bases_, so the document, prefabs_ and the elements
 * of bases_ must stay in place until applySettings is done.
 */
#include "platform/core/SceneBuilder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/PrefabCache.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneJson.h"

namespace engine {
namespace {

// Scene objects start at depth 0 and each prefab entered adds one, so placements at depths 0 to 7
// are built and one at depth 8 is refused.
constexpr int kMaxPrefabDepth = 8;
constexpr std::size_t kMaxNameLength = 100;
// The biggest shipped scene builds 1635 objects, and the engine is held to loading 100,000 plain
// roots in well under a second (about 110 MB). Prefabs placing prefabs multiply, so a few small
// files could otherwise ask for millions; the count is checked as each object is made, before
// the memory for the rest is spent.
constexpr std::size_t kMaxObjects = 100'000;

// An override's component: "Class" is the first of its class on the object, "Class[1]" the
// second, and so on.
struct ComponentSelector {
    std::string className;
    std::size_t index = 0;
};

// Splits an override's key into class and index: "Door" gives index 0 and "Door[1]" gives index 1.
// False for a bracket that is not closed at the very end, is empty or holds anything but digits,
// such as "Door[]" or "Door[1x]". The class name is not checked here; overriddenComponent looks it
// up.
bool parseSelector(const std::string& key, ComponentSelector& out) {
    const std::size_t open = key.find('[');
    if (open == std::string::npos) {
        out = {key, 0};
        return true;
    }
    // For "Door[]" the bracket is at 4 and the size is 6, so 6 > 5 refuses it; "Door[1]" gives 6 >
    // 6 and goes on.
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

// Always throws, so the code after a check can rely on what was checked, and overriddenComponent
// can end in a call to it without returning anything.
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
    // The scene's own base is empty, so object paths written in the scene file are taken from the
    // root as they stand.
    const std::string& base = bases_.emplace_back();
    for (const Json& object : document["objects"])
        roots_.push_back(buildObject(object, {}, "", base, 0));
    // Checked before any setting is decoded, so a path in a setting cannot meet two roots of one
    // name.
    checkSiblingNames(roots_, "", "objects");
    applySettings();
}

// Builds a prefab file as a single root, as when it is opened by itself rather than placed. The
// base is "/" plus the root's name, so the paths inside resolve as they do when the prefab is
// placed. The name must be in this document, even when the document itself places another prefab.
void SceneBuilder::buildPrefab(const Json& document) {
    if (!document.is_object() || document.contains("objects")) {
        fail("", "a prefab file holds one object {\"name\": ..., ...}");
    }
    const auto name = document.find("name");
    const std::string& base =
        bases_.emplace_back("/" + objectName(name == document.end() ? nullptr : &*name, ""));
    roots_.push_back(buildObject(document, {}, "", base, 0));
    applySettings();
}

// Resolves an object path from a setting against the base of the layer being decoded. With base
// "/Level/Door", "/Hinge" means "/Level/Door/Hinge" and "/" means the placed object itself.
// Objects built here are tried first; failing that, a live object counts only if the engine keeps
// it across loads.
SceneObject& SceneBuilder::object(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        throw DecodeError("", "object path " + quoteForMessage(path) + " must start with /");
    }
    pathBuffer_.assign(currentBase_);
    if (currentBase_.empty() || path != "/") pathBuffer_.append(path);
    if (SceneObject* found = findBuilt(pathBuffer_)) return *found;
    SceneObject* live = engine_.find(pathBuffer_);
    if (live && engine_.isKeptAcrossLoads(*live)) return *live;
    throw DecodeError("", "no object at path " + quoteForMessage(pathBuffer_));
}

// The lookup's error text is passed on in a DecodeError, to which applyLayer adds the object's
// path, the class and the setting.
const Asset& SceneBuilder::asset(std::type_index type, std::string_view name) {
    std::string error;
    const Asset* found = Assets::current().find(type, name, &error);
    if (!found) throw DecodeError("", error);
    return *found;
}

// Expects a path with a leading "/", as object() makes sure. "/Level/Door/Hinge" is split into the
// root name "Level" and "Door/Hinge", which that root's own find() resolves.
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

// Sorts an object's keys in one pass, storing pointers into `j` rather than copies. Two first
// offenders are noted because it is not known until the end whether "prefab" is among the keys:
// "overrides" is fine beside "prefab" but counts as unknown without it. A key whose value is null
// still counts as given.
SceneBuilder::ObjectKeys SceneBuilder::keysIn(const Json& j) {
    ObjectKeys keys;
    const std::pair<std::string_view, const Json**> slots[] = {
        {"name", &keys.head.name},           {"tag", &keys.head.tag},
        {"layer", &keys.head.layer},         {"active", &keys.head.active},
        {"transform", &keys.head.transform}, {"components", &keys.components},
        {"children", &keys.children},        {"prefab", &keys.prefab},
        {"overrides", &keys.overrides}};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto slot = std::find_if(std::begin(slots), std::end(slots),
                                       [&](const auto& known) { return known.first == key; });
        if (slot != std::end(slots)) *slot->second = &it.value();
        if (slot == std::end(slots) && !keys.unknown) keys.unknown = &key;
        if ((slot == std::end(slots) || slot->second == &keys.overrides) && !keys.unknownUnplaced)
            keys.unknownUnplaced = &key;
    }
    return keys;
}

// The object's own keys with `over`'s laid on them. Transforms merge key by key when both are
// objects; otherwise the outer one stands, and a malformed one is refused where it is applied.
SceneBuilder::PlacedKeys SceneBuilder::keysOf(const ObjectKeys& own, const PlacedKeys& over) {
    const ObjectHead& outer = over.head;
    PlacedKeys keys;
    // The outer key wins, and as each placement passes its result inward, the outermost placement
    // that gives a key decides it.
    keys.head.name = outer.name ? outer.name : own.head.name;
    keys.head.tag = outer.tag ? outer.tag : own.head.tag;
    keys.head.layer = outer.layer ? outer.layer : own.head.layer;
    keys.head.active = outer.active ? outer.active : own.head.active;
    const Json* ownTransform = own.head.transform;
    if (!outer.transform) {
        keys.head.transform = ownTransform;
    } else if (ownTransform && ownTransform->is_object() && outer.transform->is_object()) {
        // Merged in a copy, since the prefab's JSON is shared between placements. An own position
        // and scale under an outer position give the outer position and the own scale. The copy is
        // on the heap, so the pointer in head stays good when `keys` is moved, but only as long as
        // `keys` or its successor lives.
        keys.mergedTransform = std::make_unique<Json>(*ownTransform);
        for (auto it = outer.transform->begin(); it != outer.transform->end(); ++it)
            (*keys.mergedTransform)[it.key()] = it.value();
        keys.head.transform = keys.mergedTransform.get();
    } else {
        keys.head.transform = outer.transform;
    }
    return keys;
}

// The object's name, checked: a path must reach it, and a message must be able to show it.
std::string SceneBuilder::objectName(const Json* name, const std::string& parentPath) const {
    // The "/?" in these messages stands for the object whose name cannot be shown as part of a
    // path.
    if (!name || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        fail(parentPath + "/?", "an object needs a non-empty \"name\"");
    }
    const std::string& text = name->get_ref<const std::string&>();
    if (text.size() > kMaxNameLength) {
        fail(parentPath + "/?", "the name " + quoteForMessage(text) + " is longer than " +
                                    std::to_string(kMaxNameLength) + " characters");
    }
    if (text.find('/') != std::string::npos) {
        fail(parentPath + "/?",
             "the name " + quoteForMessage(text) + " contains \"/\", so no path could reach it");
    }
    return text;
}

std::unique_ptr<SceneObject> SceneBuilder::buildObject(const Json& j, const PlacedKeys& over,
                                                       const std::string& parentPath,
                                                       const std::string& base, int depth) {
    if (!j.is_object())
        fail(parentPath.empty() ? "/" : parentPath, "an object must be a JSON object");
    const ObjectKeys own = keysIn(j);
    // A placement goes its own way before the name is checked, because its name may come from the
    // prefab. It is not counted either: the plain object it finally leads to is counted below.
    if (own.prefab) return buildPlacement(own, over, parentPath, base, depth);
    const PlacedKeys keys = keysOf(own, over);
    std::string name = objectName(keys.head.name, parentPath);
    const std::string path = parentPath + "/" + name;
    if (own.unknownUnplaced) fail(path, "unknown key " + quoteForMessage(*own.unknownUnplaced));
    // Object number 100,000 is still built; the next one is refused.
    if (++builtObjects_ > kMaxObjects)
        fail(path, "the file builds more than " + std::to_string(kMaxObjects) +
                       " objects (prefabs placing many prefabs?)");
    auto object = std::make_unique<SceneObject>(std::move(name));
    applyObjectKeys(keys.head, *object, path);
    if (own.components) addComponents(*own.components, *object, path, base);
    // Children come after the object's own components, so pending_ holds a parent's settings
    // before those of its children.
    if (own.children) addChildren(*own.children, *object, path, base, depth);
    return object;
}

// A prefab placed in the scene: the prefab's object with the placement's name, tag, layer,
// active flag and transform over its own, then the placement's overrides, then any components
// and children the placement adds. `over` holds the keys of the placements around this one,
// when this is a prefab that places another (a variant).
std::unique_ptr<SceneObject> SceneBuilder::buildPlacement(const ObjectKeys& own,
                                                          const PlacedKeys& over,
                                                          const std::string& parentPath,
                                                          const std::string& base, int depth) {
    const PlacedKeys keys = keysOf(own, over);
    // A path for messages until the prefab is loaded; "?" stands in when no placement gives a
    // name, as the prefab's own is not known yet.
    const std::string shownPath =
        parentPath + "/" +
        (keys.head.name ? objectName(keys.head.name, parentPath) : std::string("?"));
    if (!own.prefab->is_string()) fail(shownPath, "\"prefab\" must be a prefab name");
    const std::string& prefabName = own.prefab->get_ref<const std::string&>();
    std::string nameError;
    if (!isContentName(prefabName, "prefab", nameError)) fail(shownPath, nameError);
    // Checked before the prefab is loaded and entered; without it a prefab that places itself
    // would recurse without end.
    if (depth >= kMaxPrefabDepth)
        fail(shownPath, "prefabs nested too deep (a prefab placing itself?)");
    const Json& prefab = loadPrefab(prefabName, shownPath);
    const auto prefabOwnName = prefab.find("name");
    // The name comes from the placements, else from the prefab file itself, and no deeper: a
    // variant that has no name must be given one where it is placed. The path is kept in bases_
    // because queued settings point to it after this call has returned.
    const std::string& placedPath =
        bases_.emplace_back(parentPath + "/" +
                            objectName(keys.head.name                  ? keys.head.name
                                       : prefabOwnName != prefab.end() ? &*prefabOwnName
                                                                       : nullptr,
                                       parentPath));
    if (own.unknown) fail(placedPath, "unknown key " + quoteForMessage(*own.unknown));
    // Settings queued from here on belong to this placement, which lets addOverrideLayer skip
    // everything built earlier.
    const std::size_t firstPending = pending_.size();
    std::unique_ptr<SceneObject> object =
        buildObject(prefab, keys, parentPath, placedPath, depth + 1);
    // Overrides must come before the additions below, so that "Class[N]" counts only the prefab's
    // components and a relative path finds only its objects. They and the additions use `base`,
    // the base of the file that holds the placement, while the prefab's own settings use
    // placedPath.
    if (own.overrides)
        applyOverrides(*own.overrides, *object, placedPath, prefabName, base, firstPending);
    if (own.components) addComponents(*own.components, *object, placedPath, base);
    if (own.children) addChildren(*own.children, *object, placedPath, base, depth);
    return object;
}

// Loads each prefab at most once per builder, so its placements all see the same JSON even if the
// file changes meanwhile. Holding the shared pointer in prefabs_ also keeps the queued settings'
// pointers good when PrefabCache lets go of its copy.
const Json& SceneBuilder::loadPrefab(const std::string& name, const std::string& path) {
    auto cached = prefabs_.find(name);
    if (cached == prefabs_.end()) {
        const std::filesystem::path file = engine_.prefabPath(name);
        std::shared_ptr<const Json> parsed = PrefabCache::current().parsed(file);
        if (!parsed) fail(path, "no prefab \"" + name + "\" (" + file.string() + ")");
        if (!parsed->is_object()) fail(path, "prefab \"" + name + "\" must hold one object");
        cached = prefabs_.emplace(name, std::move(parsed)).first;
    }
    return *cached->second;
}

void SceneBuilder::applyOverrides(const Json& overrides, SceneObject& placed,
                                  const std::string& placedPath, const std::string& prefabName,
                                  const std::string& base, std::size_t firstPending) {
    if (!overrides.is_object()) fail(placedPath, "\"overrides\" must be an object");
    for (auto target = overrides.begin(); target != overrides.end(); ++target) {
        // The key is a path below the placed object, without a leading "/"; an empty key means the
        // placed object itself.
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
            addOverrideLayer(component, cls.value(), where, base, firstPending);
        }
    }
}

// Finds the component an override means, in the order the object holds them. isInstance also
// accepts subclasses, so a base class name selects and counts those too.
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
        // With two matches and index 1, the first compares 0 and is passed over, the second
        // compares 1 and is returned. When the loop runs out, `seen` is the total that the message
        // reports.
        if (seen++ == wanted.index) return *component;
    }
    if (wanted.index == 0) fail(where, "no " + info->name + " in prefab \"" + prefabName + "\"");
    fail(where, "no " + info->name + bracketed(wanted.index) + " in prefab \"" + prefabName +
                    "\": the object has " + std::to_string(seen) + " " + info->name +
                    (seen == 1 ? "" : "s") + ", counted from [0]");
}

// The behaviour was made by the placement being built, so its settings are at `firstPending` or
// after.
void SceneBuilder::addOverrideLayer(Behaviour& behaviour, const Json& settings,
                                    const std::string& where, const std::string& base,
                                    std::size_t firstPending) {
    // The entry is expected to be there, because addComponents queues one for each component it
    // makes, even one without settings. Its info is that of the class actually made, so an
    // override that selects by a base class name can still set the subclass's settings.
    auto pending =
        std::find_if(pending_.begin() + static_cast<std::ptrdiff_t>(firstPending), pending_.end(),
                     [&](const PendingSettings& p) { return p.behaviour == &behaviour; });
    if (const auto enabled = settings.find("enabled"); enabled != settings.end()) {
        if (!enabled->is_boolean())
            fail(where, pending->info->name + ".enabled must be true or false");
        behaviour.setEnabled(enabled->get<bool>());
    }
    // Added at the end: an inner placement's overrides are queued before those of the placement
    // around it, so the outer ones are applied last and win. The false marks a layer in which
    // "type" has no special meaning.
    pending->overrides.push_back({&settings, &base, false});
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

// A path reaches only the first of two siblings with one name, so the second is refused: the
// earliest sibling that repeats a name before it, named with the first of that name.
void SceneBuilder::checkSiblingNames(const std::vector<std::unique_ptr<SceneObject>>& siblings,
                                     const std::string& parentPath, const char* kind) const {
    if (siblings.size() < 2) return;
    std::vector<std::pair<std::string_view, std::size_t>> byName;
    byName.reserve(siblings.size());
    for (std::size_t i = 0; i < siblings.size(); ++i)
        byName.emplace_back(siblings[i]->name(), i);
    // For names B, A, B, A, A the order becomes A1, A3, A4, B0, B2. The second A gives the pair 1
    // and 3, the third A is passed over, and the second B gives 0 and 2, which wins because 2 is
    // the earlier repeat.
    std::sort(byName.begin(), byName.end());
    std::size_t first = 0;
    std::size_t repeat = siblings.size();
    // Sorted by name, then place: the first two of each name are side by side.
    for (std::size_t i = 1; i < byName.size(); ++i) {
        const bool secondOfName = byName[i].first == byName[i - 1].first &&
                                  (i == 1 || byName[i - 2].first != byName[i].first);
        if (secondOfName && byName[i].second < repeat) {
            first = byName[i - 1].second;
            repeat = byName[i].second;
        }
    }
    if (repeat == siblings.size()) return;
    fail(parentPath.empty() ? "/" : parentPath,
         std::string(kind) + " " + bracketed(first) + " and " + bracketed(repeat) +
             " are both named \"" + siblings[repeat]->name() + "\"; a path reaches only the first");
}

// Keys that are absent leave the object as it was constructed. A null value is not the same as an
// absent key: it fails the type check.
void SceneBuilder::applyObjectKeys(const ObjectHead& keys, SceneObject& object,
                                   const std::string& path) {
    if (keys.tag) {
        if (!keys.tag->is_string()) fail(path, "\"tag\" must be a string");
        object.setTag(keys.tag->get<std::string>());
    }
    if (keys.layer) {
        int layer = -1;
        if (!readInteger(*keys.layer, layer) || layer < 0 || layer > 31) {
            fail(path, "\"layer\" must be an integer in 0..31, got " + describeJson(*keys.layer));
        }
        object.setLayer(layer);
    }
    if (keys.active) {
        if (!keys.active->is_boolean()) fail(path, "\"active\" must be true or false");
        object.setActive(keys.active->get<bool>());
    }
    if (keys.transform) applyTransform(*keys.transform, object, path);
}

void SceneBuilder::applyTransform(const Json& t, SceneObject& object, const std::string& path) {
    if (!t.is_object()) fail(path, "\"transform\" must be an object");
    checkKeys(t, path, {"position", "rotation", "scale"});
    // Looks the key up without a check, so it is called only once contains() has confirmed the
    // key. A DecodeError becomes a failure that names the object and the part of the transform.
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
        // find() is asked only of an object; for anything else end() stands in and the check below
        // refuses it.
        const auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string()) {
            fail(path, "a component needs a \"type\"");
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const ClassInfo* info = Registry::global().find(typeName);
        if (!info) fail(path, "unknown behaviour " + quoteForMessage(typeName));
        Behaviour& behaviour = object.addBehaviour(info->create());
        if (const auto enabled = c.find("enabled"); enabled != c.end()) {
            if (!enabled->is_boolean()) fail(path, typeName + ".enabled must be true or false");
            behaviour.setEnabled(enabled->get<bool>());
        }
        // Only queued, because the settings may refer to objects not built yet. The entry points
        // to `c` and `base` instead of copying them; the empty list receives any override layers
        // later.
        pending_.push_back({&behaviour, info, {&c, &base, true}, {}});
    }
}

void SceneBuilder::addChildren(const Json& children, SceneObject& object, const std::string& path,
                               const std::string& base, int depth) {
    if (!children.is_array()) fail(path, "\"children\" must be an array");
    // Children get no outer keys, since a placement's name, tag or transform applies only to the
    // prefab's top object. The depth stays the same, as it counts prefabs and not levels of the
    // tree.
    for (const Json& child : children)
        object.adoptChild(buildObject(child, {}, path, base, depth));
    // Covers all children, so those a placement adds are also checked against the prefab's. The
    // positions count both: if the prefab has two children and the first one added repeats the
    // first of them, the message says [0] and [2].
    checkSiblingNames(object.children(), path, "children");
}

// Runs after the whole tree is built. Each behaviour gets its own settings first and then its
// override layers in order, so the last layer to give a setting decides its value. An overridden
// value is still decoded, so a malformed one is refused even if an override replaces it.
void SceneBuilder::applySettings() {
    for (const PendingSettings& settings : pending_) {
        applyLayer(settings, settings.own);
        for (const SettingsLayer& layer : settings.overrides)
            applyLayer(settings, layer);
    }
    currentBase_.clear();
}

// "enabled" was applied as the behaviour was made or overridden, and a component's "type" made
// it; every other key is a setting.
void SceneBuilder::applyLayer(const PendingSettings& settings, const SettingsLayer& layer) {
    // Set for each layer, as one behaviour's layers can come from different files. For a door
    // placed at "/Level/Door", the prefab's "/Hinge" means "/Level/Door/Hinge", while "/Lamp" in
    // an override written in the scene means "/Lamp".
    currentBase_ = *layer.base;
    for (auto it = layer.settings->begin(); it != layer.settings->end(); ++it) {
        const std::string& key = it.key();
        if (key == "enabled" || (layer.isComponent && key == "type")) continue;
        const FieldEntry<Behaviour>* field = settings.info->field(key);
        // A lambda, so the text is put together only when there is a failure to report.
        const auto where = [&] { return settings.info->name + "." + cutForMessage(key); };
        if (!field) fail(settings.behaviour->object().path(), where() + ": unknown setting");
        try {
            // Passing the builder as context is what brings object references back to object(),
            // with the base set above.
            field->decode(*settings.behaviour, it.value(), *this);
        } catch (const DecodeError& error) {
            fail(settings.behaviour->object().path(), where() + error.where + ": " + error.what());
        }
    }
}

}  // namespace engine
