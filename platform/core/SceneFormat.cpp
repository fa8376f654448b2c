/*
 * Rewrites a scene or prefab document in one fixed form. formatText first builds the document with
 * a SceneBuilder, which rejects bad input and keeps the objects in place for path lookups. A
 * Writer then walks the same JSON, reading settings into real values and encoding them again, so
 * equal values come out spelled alike and defaults can drop out. The result is an ordered
 * document, which write lays out as lines. The Writer does little checking of its own, so building
 * must come first.
 */
#include "platform/core/SceneFormat.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneJson.h"

namespace engine {
namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr std::size_t kLineWidth = 100;

// Keys that read best first wherever they appear; the rest keep their order.
constexpr const char* kLeadingKeys[] = {"name", "prefab", "type", "target", "op", "arg"};

OrderedJson ordered(const Json& value) {
    if (value.is_array()) {
        OrderedJson array = OrderedJson::array();
        for (const Json& entry : value)
            array.push_back(ordered(entry));
        return array;
    }
    if (!value.is_object()) return OrderedJson::parse(value.dump());
    OrderedJson object = OrderedJson::object();
    for (const char* key : kLeadingKeys) {
        if (value.contains(key)) object[key] = ordered(value[key]);
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!object.contains(it.key())) object[it.key()] = ordered(it.value());
    }
    return object;
}

// --- the text

bool isSceneObject(const OrderedJson& value) {
    // An object with only a name and a transform does not count, so it may take a single line
    // inside a children list.
    return value.is_object() && (value.contains("children") || value.contains("components") ||
                                 value.contains("prefab") || value.contains("overrides"));
}

// dump() puts no space after commas and colons, so arrays and objects are joined by hand; dump()
// still writes scalars and keys, with their escapes.
std::string oneLine(const OrderedJson& value) {
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i ? ", " : "") + oneLine(value[i]);
        return text + "]";
    }
    if (value.is_object()) {
        std::string text = "{";
        for (auto it = value.begin(); it != value.end(); ++it) {
            text += (text.size() > 1 ? ", " : "") + OrderedJson(it.key()).dump() + ": " +
                    oneLine(it.value());
        }
        return text + "}";
    }
    return value.dump();
}

// Scene objects and the lists of them always take a line per entry, so a diff shows which one
// changed; anything else goes on one line when it fits.
void write(const OrderedJson& value, std::size_t indent, std::size_t column, bool listOfObjects,
           std::string& out) {
    const std::string single = oneLine(value);
    // The extra one leaves room for a comma after the value: at column 20 a text of 79 characters
    // fits, one of 80 does not.
    const bool fits = column + single.size() + 1 <= kLineWidth;
    // A scalar or an empty container has nowhere to break, so it stays whole even past the width.
    if (!value.is_structured() || value.empty() ||
        (fits && !listOfObjects && !isSceneObject(value))) {
        out += single;
        return;
    }
    const std::string inner(indent + 2, ' ');
    const bool isArray = value.is_array();
    out += isArray ? "[\n" : "{\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        // The column counts the key as well: a value under "name" at the outermost level starts at
        // 2 + 8 = 10.
        std::size_t at = indent + 2;
        bool list = false;
        if (!isArray) {
            const std::string key = OrderedJson(it.key()).dump() + ": ";
            out += key;
            at += key.size();
            list = it.key() == "objects" || it.key() == "children" || it.key() == "components";
        }
        write(it.value(), indent + 2, at, list, out);
    }
    out += "\n" + std::string(indent, ' ') + (isArray ? "]" : "}");
}

// --- the canonical document

class Writer final : public EncodeContext {
public:
    Writer(SceneBuilder& builder, std::string base) : builder_(builder), base_(std::move(base)) {
        // The builder must resolve paths from the same base that path() strips, or a prefab's own
        // references would not be found. It is set here, before the Writer decodes anything.
        builder_.setBase(base_);
    }

    std::string path(const SceneObject& object) override {
        const std::string full = object.path();
        if (base_.empty()) return full;
        if (full == base_) return "/";
        // The slash keeps a base of /Door from matching /Doorway. With base /Zombie,
        // /Zombie/Camera becomes /Camera; an object outside the base keeps its full path.
        if (full.starts_with(base_ + "/")) return full.substr(base_.size());
        return full;
    }

    OrderedJson object(const Json& j) {
        const bool placement = j.contains("prefab");
        OrderedJson out = OrderedJson::object();
        if (j.contains("name")) out["name"] = j["name"];
        if (placement) out["prefab"] = j["prefab"];
        // A placement's keys lie over its prefab's, so each one it writes stays.
        keepUnlessDefault(j, "tag", Json("Untagged"), placement, out);
        keepUnlessDefault(j, "layer", Json(0), placement, out);
        keepUnlessDefault(j, "active", Json(true), placement, out);
        if (j.contains("transform")) {
            OrderedJson transform = this->transform(j["transform"], placement);
            if (!transform.empty()) out["transform"] = std::move(transform);
        }
        if (j.contains("overrides")) out["overrides"] = overrides(j["overrides"]);
        // The list appears with its first entry, so an empty components or children array vanishes
        // from the output.
        for (const Json& component : j.value("components", Json::array()))
            out["components"].push_back(this->component(component));
        for (const Json& child : j.value("children", Json::array()))
            out["children"].push_back(object(child));
        return out;
    }

private:
    static void keepUnlessDefault(const Json& j, const char* key, const Json& fallback,
                                  bool keepAll, OrderedJson& out) {
        if (j.contains(key) && (keepAll || j[key] != fallback)) out[key] = ordered(j[key]);
    }

    // Compares decoded vectors, not JSON, so a zero position is dropped whether written 0 or 0.0.
    // In a placement it stays, since the prefab may hold another value.
    OrderedJson transform(const Json& t, bool keepAll) {
        OrderedJson out = OrderedJson::object();
        const std::pair<const char*, glm::vec3> parts[] = {
            {"position", glm::vec3(0.f)}, {"rotation", glm::vec3(0.f)}, {"scale", glm::vec3(1.f)}};
        for (const auto& [key, fallback] : parts) {
            if (!t.contains(key)) continue;
            glm::vec3 value{0.f};
            FieldCodec<glm::vec3>::decode(t[key], value, builder_);
            if (keepAll || value != fallback)
                out[key] = ordered(FieldCodec<glm::vec3>::encode(value, *this));
        }
        return out;
    }

    OrderedJson component(const Json& c) {
        const ClassInfo* info = Registry::global().find(c["type"].get<std::string>());
        OrderedJson out = OrderedJson::object();
        out["type"] = info->name;
        // Only false is written here; an override keeps true as well, since it may enable what the
        // prefab disables.
        if (c.contains("enabled") && !c["enabled"].get<bool>()) out["enabled"] = false;
        settings(*info, c, false, out);
        return out;
    }

    OrderedJson overrides(const Json& all) {
        OrderedJson out = OrderedJson::object();
        for (auto target = all.begin(); target != all.end(); ++target) {
            // ordered_json keeps its entries in a vector, so this reference holds only until out
            // gains another key; the inner loop is done with it by then.
            OrderedJson& components = out[target.key()] = OrderedJson::object();
            for (auto cls = target.value().begin(); cls != target.value().end(); ++cls) {
                // "Door[1]" gives Door; without a bracket find returns npos and substr keeps the
                // whole key.
                const std::string className = cls.key().substr(0, cls.key().find('['));
                const ClassInfo* info = Registry::global().find(className);
                OrderedJson& settings = components[cls.key()] = OrderedJson::object();
                if (cls.value().contains("enabled")) settings["enabled"] = cls.value()["enabled"];
                this->settings(*info, cls.value(), true, settings);
            }
        }
        return out;
    }

    // The settings of `json` read into a fresh behaviour and written back, in the order the
    // class declares them; unless `keepAll`, those equal to a fresh behaviour's are left out.
    void settings(const ClassInfo& info, const Json& json, bool keepAll, OrderedJson& out) {
        // Both behaviours sit on a throwaway object of their own, so reading settings does not
        // write to the built objects.
        SceneObject scratch("scratch");
        const Behaviour& fresh = scratch.addBehaviour(info.create());
        Behaviour& read = scratch.addBehaviour(info.create());
        for (const FieldEntry<Behaviour>& field : info.fields) {
            // The loop follows the class's fields, not the JSON's keys, so type and enabled are
            // left to the callers.
            if (!json.contains(field.name)) continue;
            field.decode(read, json[field.name], builder_);
            Json value = field.encode(read, *this);
            // Comparing encoded values works for any field type and ignores how the source spelled
            // them.
            if (keepAll || value != field.encode(fresh, *this)) out[field.name] = ordered(value);
        }
    }

    SceneBuilder& builder_;
    std::string base_;
};

}  // namespace

std::string SceneFormat::format(const std::filesystem::path& file, Engine& engine) {
    return formatText(readSceneText(file), file.string(), engine);
}

std::string SceneFormat::formatText(const std::string& text, const std::string& label,
                                    Engine& engine) {
    try {
        const Json document = parseSceneJson(text, label);
        const bool scene = document.is_object() && document.contains("objects");
        SceneBuilder builder(label, engine);
        OrderedJson canonical;
        if (scene) {
            builder.buildScene(document);
            Writer writer(builder, "");
            canonical["objects"] = OrderedJson::array();
            for (const Json& object : document["objects"])
                canonical["objects"].push_back(writer.object(object));
        } else {
            builder.buildPrefab(document);
            // A prefab built alone has its object at the root, so the name gives the base: a root
            // named Zombie gives /Zombie.
            Writer writer(builder, "/" + document["name"].get<std::string>());
            canonical = writer.object(document);
        }
        std::string out;
        write(canonical, 0, 0, true, out);
        return out + "\n";
    } catch (const DecodeError& error) {
        // The Writer decodes settings again after the build, so a DecodeError can surface here;
        // callers get it as a SceneError with label, position and reason.
        throw SceneError(label + ": " + error.where + ": " + error.what());
    } catch (const Json::exception& error) {
        throw SceneError(label + ": " + error.what());
    }
}

}  // namespace engine
