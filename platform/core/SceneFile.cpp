#include "platform/core/SceneFile.h"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace engine {
namespace {

constexpr int kMaxPrefabDepth = 8;
constexpr const char* kFieldBases = "$fieldBases";

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(file.string() + ": cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Json parseJson(const std::string& text, const std::string& label) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        std::size_t line = 1;
        std::size_t column = 1;
        const std::size_t end =
            std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = error.what();
        // nlohmann's text repeats the position; keep only what went wrong.
        if (auto at = what.find("parse error"); at != std::string::npos) {
            if (auto colon = what.find(": ", at); colon != std::string::npos) {
                what = what.substr(colon + 2);
            }
        }
        throw SceneError(label + ": malformed JSON at line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": " + what);
    }
}

// The settings of one behaviour, applied once every object of the file exists.
struct PendingSettings {
    Behaviour* behaviour;
    const ClassInfo* info;
    Json json;
    std::string objectPath;
    std::string base;
};

class Builder final : public DecodeContext {
public:
    Builder(std::string label, Engine& engine) : label_(std::move(label)), engine_(engine) {}

    std::vector<std::unique_ptr<SceneObject>> run(const Json& document) {
        if (!document.is_object()) fail("", "a scene file holds an object {\"objects\": [...]}");
        for (auto it = document.begin(); it != document.end(); ++it) {
            if (it.key() != "objects") fail("", "unknown key \"" + it.key() + "\"");
        }
        if (!document.contains("objects") || !document["objects"].is_array()) {
            fail("", "\"objects\" must be an array of objects");
        }
        for (const Json& object : document["objects"]) {
            roots_.push_back(buildObject(object, "", "", 0));
        }
        applySettings();
        return std::move(roots_);
    }

    SceneObject& object(std::string_view path) override {
        if (path.empty() || path.front() != '/') {
            throw DecodeError("", "object path \"" + std::string(path) + "\" must start with /");
        }
        std::string full = currentBase_.empty() ? std::string(path)
                           : path == "/"        ? currentBase_
                                                : currentBase_ + std::string(path);
        if (SceneObject* found = findBuilt(full)) return *found;
        SceneObject* live = engine_.find(full);
        if (live && engine_.isKeptAcrossLoads(*live)) return *live;
        throw DecodeError("", "no object at path \"" + full + "\"");
    }

    const Asset& asset(std::type_index type, std::string_view name) override {
        std::string error;
        const Asset* found = Assets::current().find(type, name, &error);
        if (!found) throw DecodeError("", error);
        return *found;
    }

private:
    [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const {
        throw SceneError(label_ + ": " + (objectPath.empty() ? "" : objectPath + ": ") + what);
    }

    SceneObject* findBuilt(std::string_view full) const {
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

    static std::string nameOf(const Json& j) {
        return j.is_object() && j.contains("name") && j["name"].is_string()
                   ? j["name"].get<std::string>()
                   : std::string("?");
    }

    std::unique_ptr<SceneObject> buildObject(const Json& j, const std::string& parentPath,
                                             const std::string& base, int depth) {
        const std::string path = parentPath + "/" + nameOf(j);
        if (!j.is_object())
            fail(parentPath.empty() ? "/" : parentPath, "an object must be a JSON object");
        if (j.contains("prefab")) return buildPlacement(j, parentPath, base, depth);
        checkKeys(j, path,
                  {"name", "tag", "layer", "active", "transform", "components", "children"});
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            fail(path, "an object needs a non-empty \"name\"");
        }
        auto object = std::make_unique<SceneObject>(j["name"].get<std::string>());
        applyObjectKeys(j, *object, path);
        if (j.contains("components")) addComponents(j["components"], *object, path, base);
        if (j.contains("children")) addChildren(j["children"], *object, path, base, depth);
        return object;
    }

    // A prefab placed in the scene: the prefab's object with the placement's name, pose and
    // overrides, plus any components and children the placement adds.
    std::unique_ptr<SceneObject> buildPlacement(const Json& j, const std::string& parentPath,
                                                const std::string& base, int depth) {
        const std::string path = parentPath + "/" + nameOf(j);
        checkKeys(j, path,
                  {"prefab", "name", "tag", "layer", "active", "transform", "overrides",
                   "components", "children"});
        if (!j["prefab"].is_string()) fail(path, "\"prefab\" must be a prefab name");
        if (depth >= kMaxPrefabDepth)
            fail(path, "prefabs nested too deep (a prefab placing itself?)");
        const std::string prefabName = j["prefab"].get<std::string>();
        Json prefab = loadPrefab(prefabName, path);
        for (const char* key : {"name", "tag", "layer", "active", "transform"}) {
            if (j.contains(key)) prefab[key] = j[key];
        }
        const std::string placedPath = parentPath + "/" + nameOf(prefab);
        if (j.contains("overrides"))
            applyOverrides(j["overrides"], prefab, placedPath, prefabName, base);
        std::unique_ptr<SceneObject> object =
            buildObject(prefab, parentPath, placedPath, depth + 1);
        if (j.contains("components")) addComponents(j["components"], *object, placedPath, base);
        if (j.contains("children")) addChildren(j["children"], *object, placedPath, base, depth);
        return object;
    }

    Json loadPrefab(const std::string& name, const std::string& path) {
        auto cached = prefabs_.find(name);
        if (cached == prefabs_.end()) {
            const std::filesystem::path file = engine_.prefabPath(name);
            std::ifstream probe(file);
            if (!probe) fail(path, "no prefab \"" + name + "\" (" + file.string() + ")");
            Json parsed = parseJson(readFile(file), file.string());
            if (!parsed.is_object()) fail(path, "prefab \"" + name + "\" must hold one object");
            cached = prefabs_.emplace(name, std::move(parsed)).first;
        }
        return cached->second;
    }

    void applyOverrides(const Json& overrides, Json& prefab, const std::string& placedPath,
                        const std::string& prefabName, const std::string& base) {
        if (!overrides.is_object()) fail(placedPath, "\"overrides\" must be an object");
        for (auto target = overrides.begin(); target != overrides.end(); ++target) {
            Json* node = findPrefabNode(prefab, target.key());
            const std::string where =
                target.key().empty() ? placedPath : placedPath + "/" + target.key();
            if (!node)
                fail(where, "no object \"" + target.key() + "\" in prefab \"" + prefabName + "\"");
            if (!target.value().is_object()) fail(where, "an override is {\"Class\": {settings}}");
            for (auto cls = target.value().begin(); cls != target.value().end(); ++cls) {
                Json* component = findPrefabComponent(*node, cls.key());
                if (!component)
                    fail(where, "no " + cls.key() + " in prefab \"" + prefabName + "\"");
                if (!cls.value().is_object())
                    fail(where, cls.key() + ": an override is {setting: value}");
                for (auto setting = cls.value().begin(); setting != cls.value().end(); ++setting) {
                    (*component)[setting.key()] = setting.value();
                    // Paths in an override are written in the placing file, not in the prefab.
                    (*component)[kFieldBases][setting.key()] = base;
                }
            }
        }
    }

    static Json* findPrefabNode(Json& root, const std::string& relativePath) {
        Json* node = &root;
        std::stringstream parts(relativePath);
        std::string part;
        while (std::getline(parts, part, '/')) {
            if (part.empty()) continue;
            Json* next = nullptr;
            if (node->contains("children") && (*node)["children"].is_array()) {
                for (Json& child : (*node)["children"]) {
                    if (nameOf(child) == part) {
                        next = &child;
                        break;
                    }
                }
            }
            if (!next) return nullptr;
            node = next;
        }
        return node;
    }

    static Json* findPrefabComponent(Json& node, const std::string& type) {
        if (!node.contains("components") || !node["components"].is_array()) return nullptr;
        for (Json& component : node["components"]) {
            if (component.is_object() && component.value("type", "") == type) return &component;
        }
        return nullptr;
    }

    void checkKeys(const Json& j, const std::string& path,
                   std::initializer_list<const char*> allowed) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* key : allowed)
                known = known || it.key() == key;
            if (!known) fail(path, "unknown key \"" + it.key() + "\"");
        }
    }

    void applyObjectKeys(const Json& j, SceneObject& object, const std::string& path) {
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail(path, "\"tag\" must be a string");
            object.setTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            const Json& layer = j["layer"];
            if (!layer.is_number_integer() || layer.get<int>() < 0 || layer.get<int>() > 31) {
                fail(path, "\"layer\" must be an integer in 0..31, got " + describeJson(layer));
            }
            object.setLayer(layer.get<int>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(path, "\"active\" must be true or false");
            object.setActive(j["active"].get<bool>());
        }
        if (j.contains("transform")) applyTransform(j["transform"], object, path);
    }

    void applyTransform(const Json& t, SceneObject& object, const std::string& path) {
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

    void addComponents(const Json& components, SceneObject& object, const std::string& path,
                       const std::string& base) {
        if (!components.is_array()) fail(path, "\"components\" must be an array");
        for (const Json& c : components) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                fail(path, "a component needs a \"type\"");
            }
            const std::string type = c["type"].get<std::string>();
            const ClassInfo* info = Registry::global().find(type);
            if (!info) fail(path, "unknown behaviour \"" + type + "\"");
            Behaviour& behaviour = object.addBehaviour(info->create());
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) fail(path, type + ".enabled must be true or false");
                behaviour.setEnabled(c["enabled"].get<bool>());
            }
            pending_.push_back({&behaviour, info, c, path, base});
        }
    }

    void addChildren(const Json& children, SceneObject& object, const std::string& path,
                     const std::string& base, int depth) {
        if (!children.is_array()) fail(path, "\"children\" must be an array");
        for (const Json& child : children) {
            std::unique_ptr<SceneObject> built = buildObject(child, path, base, depth);
            object.adoptChild(std::move(built));
        }
    }

    void applySettings() {
        for (PendingSettings& settings : pending_) {
            const Json* bases =
                settings.json.contains(kFieldBases) ? &settings.json[kFieldBases] : nullptr;
            for (auto it = settings.json.begin(); it != settings.json.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type" || key == "enabled" || key == kFieldBases) continue;
                const std::string where = settings.info->name + "." + key;
                const FieldEntry<Behaviour>* field = settings.info->field(key);
                if (!field) fail(settings.objectPath, where + ": unknown setting");
                currentBase_ = bases && bases->contains(key) ? (*bases)[key].get<std::string>()
                                                             : settings.base;
                try {
                    field->decode(*settings.behaviour, it.value(), *this);
                } catch (const DecodeError& error) {
                    fail(settings.objectPath, where + error.where + ": " + error.what());
                }
            }
        }
        currentBase_.clear();
    }

    std::string label_;
    Engine& engine_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<PendingSettings> pending_;
    std::map<std::string, Json> prefabs_;
    std::string currentBase_;
};

}  // namespace

std::vector<std::unique_ptr<SceneObject>> SceneFile::build(const std::filesystem::path& file,
                                                           Engine& engine) {
    return buildFromText(readFile(file), file.string(), engine);
}

std::vector<std::unique_ptr<SceneObject>> SceneFile::buildFromText(const std::string& text,
                                                                   const std::string& label,
                                                                   Engine& engine) {
    Builder builder(label, engine);
    return builder.run(parseJson(text, label));
}

}  // namespace engine
