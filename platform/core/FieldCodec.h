#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"

namespace engine {

class Behaviour;
class SceneObject;

using Json = nlohmann::json;

// A scene setting that does not fit: the message says what was expected; `where` grows from the
// inside out ("[2].target") as the error travels up through arrays and structs.
struct DecodeError : std::runtime_error {
    DecodeError(std::string where, const std::string& message)
        : std::runtime_error(message), where(std::move(where)) {}
    std::string where;
};

// How a scene file's settings find what they point at.
class DecodeContext {
public:
    virtual ~DecodeContext() = default;
    // The object at a path of the scene being loaded (or kept across loads); throws DecodeError.
    virtual SceneObject& object(std::string_view path) = 0;
    virtual const Asset& asset(std::type_index type, std::string_view name) = 0;
};

// How a scene file being written names what its settings point at.
class EncodeContext {
public:
    virtual ~EncodeContext() = default;
    // The path by which the file reaches `object` (relative to a prefab's root inside a prefab).
    virtual std::string path(const SceneObject& object) = 0;
};

// Where each object and behaviour of a template went in its copy, so references inside the
// template point inside the copy. References to anything outside stay as they are.
class Remap {
public:
    void add(const void* original, void* copy) { copies_[original] = copy; }
    template <class T>
    T* find(T* original) const {
        auto found = copies_.find(static_cast<const void*>(original));
        return found == copies_.end() ? original : static_cast<T*>(found->second);
    }

private:
    std::unordered_map<const void*, void*> copies_;
};

std::string formatNumber(double value);
// A float as the shortest JSON number that reads back as the same float (0.8, not
// 0.800000011920929), and whole numbers without a fraction.
Json floatJson(float value);
std::string describeJson(const Json& value);
const char* jsonTypeName(const Json& value);

// Names of an enum's values, for scene files: specialise with
//   template <> struct EnumNames<Ease> { static constexpr std::array<std::pair<const char*, Ease>,
//   2> names{{{"Linear", Ease::Linear}, {"InOutSine", Ease::InOutSine}}}; };
template <class E>
struct EnumNames;

template <class T>
struct FieldCodec;

// One scene setting of an owner (a behaviour, or a struct inside one), reached by name.
template <class Owner>
struct FieldEntry {
    std::string name;
    std::string typeName;
    std::function<void(Owner&, const Json&, DecodeContext&)> decode;
    std::function<Json(const Owner&, EncodeContext&)> encode;
    std::function<void(const Owner&, Owner&, const Remap&)> copy;
    std::function<std::string(const Owner&)> text;
    // The scene object the setting refers to (entry `index` of an array), for the scenario
    // runner's @Class.field paths; empty when it refers to none.
    std::function<SceneObject*(const Owner&, std::size_t index)> object;
};

template <class Owner, class Access>
FieldEntry<Owner> makeFieldEntry(std::string name, Access access) {
    using F = std::remove_reference_t<decltype(access(std::declval<Owner&>()))>;
    using Codec = FieldCodec<F>;
    FieldEntry<Owner> entry;
    entry.name = std::move(name);
    entry.typeName = Codec::typeName();
    entry.decode = [access](Owner& owner, const Json& json, DecodeContext& context) {
        Codec::decode(json, access(owner), context);
    };
    entry.encode = [access](const Owner& owner, EncodeContext& context) {
        return Codec::encode(access(const_cast<Owner&>(owner)), context);
    };
    entry.copy = [access](const Owner& from, Owner& to, const Remap& remap) {
        Codec::copy(access(const_cast<Owner&>(from)), access(to), remap);
    };
    entry.text = [access](const Owner& owner) {
        return Codec::text(access(const_cast<Owner&>(owner)));
    };
    if constexpr (requires(const F& f, std::size_t index) { Codec::object(f, index); }) {
        entry.object = [access](const Owner& owner, std::size_t index) -> SceneObject* {
            return Codec::object(access(const_cast<Owner&>(owner)), index);
        };
    } else {
        entry.object = [](const Owner&, std::size_t) -> SceneObject* { return nullptr; };
    }
    return entry;
}

[[noreturn]] void throwExpected(const char* expected, const Json& got);

// Whether a JSON number reads as a finite float (1e300 fits a double, not a float).
inline bool fitsFloat(const Json& j) {
    return std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Plain values copy as they are.
template <class T>
struct PlainCopy {
    static void copy(const T& from, T& to, const Remap&) { to = from; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
    static std::string typeName() { return "bool"; }
    static void decode(const Json& j, bool& out, DecodeContext&) {
        if (!j.is_boolean()) throwExpected("a bool", j);
        out = j.get<bool>();
    }
    static Json encode(bool v, EncodeContext&) { return v; }
    static std::string text(bool v) { return v ? "true" : "false"; }
};

// Whether `j` is a whole number that fits an I, read into `out` if so: the JSON reader keeps
// any 64-bit integer, and reading one into a narrower type would wrap it silently.
template <std::integral I>
bool readInteger(const Json& j, I& out) {
    if (j.is_number_unsigned()) {
        const auto value = j.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
        out = static_cast<I>(value);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto value = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<I>) {
        if (value < std::numeric_limits<I>::min() || value > std::numeric_limits<I>::max())
            return false;
    } else {
        if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<I>::max())
            return false;
    }
    out = static_cast<I>(value);
    return true;
}

// "-2147483648..2147483647"
template <std::integral I>
std::string integerRange() {
    return std::to_string(std::numeric_limits<I>::min()) + ".." +
           std::to_string(std::numeric_limits<I>::max());
}

template <std::integral I>
requires(!std::is_same_v<I, bool>) struct FieldCodec<I> : PlainCopy<I> {
    static std::string typeName() { return "int"; }
    static void decode(const Json& j, I& out, DecodeContext&) {
        if (!readInteger(j, out)) throwExpected(("an integer in " + integerRange<I>()).c_str(), j);
    }
    static Json encode(I v, EncodeContext&) { return v; }
    static std::string text(I v) { return std::to_string(v); }
};

template <>
struct FieldCodec<float> : PlainCopy<float> {
    static std::string typeName() { return "float"; }
    static void decode(const Json& j, float& out, DecodeContext&) {
        if (!j.is_number() || !fitsFloat(j)) throwExpected("a number within the float range", j);
        out = j.get<float>();
    }
    static Json encode(float v, EncodeContext&) { return floatJson(v); }
    static std::string text(float v) { return formatNumber(v); }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
    static std::string typeName() { return "string"; }
    static void decode(const Json& j, std::string& out, DecodeContext&) {
        if (!j.is_string()) throwExpected("a string", j);
        out = j.get<std::string>();
    }
    static Json encode(const std::string& v, EncodeContext&) { return v; }
    static std::string text(const std::string& v) { return v; }
};

// Vectors and colours are arrays of numbers: [x, y, z], [r, g, b, a].
template <std::size_t N, class V>
void decodeNumbers(const Json& j, V& out, const char* expected) {
    if (!j.is_array() || j.size() != N) throwExpected(expected, j);
    for (std::size_t i = 0; i < N; ++i) {
        if (!j[i].is_number() || !fitsFloat(j[i])) throwExpected(expected, j);
        out[static_cast<typename V::length_type>(i)] = j[i].get<float>();
    }
}

template <std::size_t N, class V>
Json numbersJson(const V& v) {
    Json array = Json::array();
    for (std::size_t i = 0; i < N; ++i)
        array.push_back(floatJson(v[static_cast<typename V::length_type>(i)]));
    return array;
}

template <std::size_t N, class V>
std::string numbersText(const V& v) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i) text += ' ';
        text += formatNumber(v[static_cast<typename V::length_type>(i)]);
    }
    return text;
}

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>>
    : PlainCopy<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string typeName() { return "vector of " + std::to_string(N) + " numbers"; }
    static void decode(const Json& j, V& out, DecodeContext&) {
        static const std::string expected = "an array of " + std::to_string(N) + " numbers";
        decodeNumbers<N>(j, out, expected.c_str());
    }
    static Json encode(const V& v, EncodeContext&) { return numbersJson<N>(v); }
    static std::string text(const V& v) { return numbersText<N>(v); }
};

template <>
struct FieldCodec<Color> : PlainCopy<Color> {
    static std::string typeName() { return "colour"; }
    static void decode(const Json& j, Color& out, DecodeContext&);
    static Json encode(const Color& c, EncodeContext&);
    static std::string text(const Color& c);
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> : PlainCopy<E> {
    static std::string typeName() { return "enum"; }
    static void decode(const Json& j, E& out, DecodeContext&) {
        if (j.is_string()) {
            for (const auto& [name, value] : EnumNames<E>::names) {
                if (j.get<std::string>() == name) {
                    out = value;
                    return;
                }
            }
        }
        std::string expected = "one of";
        for (const auto& [name, value] : EnumNames<E>::names)
            expected += std::string(" \"") + name + "\"";
        throwExpected(expected.c_str(), j);
    }
    static Json encode(E v, EncodeContext&) { return text(v); }
    static std::string text(E v) {
        for (const auto& [name, value] : EnumNames<E>::names) {
            if (value == v) return name;
        }
        return std::to_string(static_cast<int>(v));
    }
};

// A reference to a scene object (Ref<SceneObject>) or to a behaviour on one (Ref<Slider>):
// the object's path, or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string typeName();
    static void decode(const Json& j, Ref<T>& out, DecodeContext& context);
    static Json encode(const Ref<T>& v, EncodeContext& context) {
        const SceneObject* target = object(v, 0);
        return target ? Json(context.path(*target)) : Json(nullptr);
    }
    static void copy(const Ref<T>& from, Ref<T>& to, const Remap& remap) {
        to = Ref<T>(remap.find(from.get()));
    }
    static std::string text(const Ref<T>& v);
    static SceneObject* object(const Ref<T>& v, std::size_t index);
};

// An asset by name, or null.
template <class T>
requires std::derived_from<T, Asset>
struct FieldCodec<const T*> : PlainCopy<const T*> {
    static std::string typeName() { return "asset"; }
    static void decode(const Json& j, const T*& out, DecodeContext& context) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) throwExpected("an asset name", j);
        out = static_cast<const T*>(&context.asset(typeid(T), j.get<std::string>()));
    }
    static Json encode(const T* v, EncodeContext&) { return v ? Json(v->name) : Json(nullptr); }
    static std::string text(const T* v) { return v ? v->name : "null"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return "array of " + FieldCodec<T>::typeName(); }
    static void decode(const Json& j, std::vector<T>& out, DecodeContext& context) {
        if (!j.is_array()) throwExpected("an array", j);
        std::vector<T> decoded(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::decode(j[i], decoded[i], context);
            } catch (DecodeError& error) {
                error.where = "[" + std::to_string(i) + "]" + error.where;
                throw;
            }
        }
        out = std::move(decoded);
    }
    static Json encode(const std::vector<T>& v, EncodeContext& context) {
        Json array = Json::array();
        for (const T& entry : v)
            array.push_back(FieldCodec<T>::encode(entry, context));
        return array;
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const Remap& remap) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i)
            FieldCodec<T>::copy(from[i], to[i], remap);
    }
    static std::string text(const std::vector<T>& v) {
        std::string text = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) text += ", ";
            text += FieldCodec<T>::text(v[i]);
        }
        return text + "]";
    }
    static SceneObject* object(const std::vector<T>& v, std::size_t index) requires
        requires(const T& t) {
        FieldCodec<T>::object(t, 0);
    }
    { return index < v.size() ? FieldCodec<T>::object(v[index], 0) : nullptr; }
};

// A struct of settings (a tween's configuration, say) describes its fields with
//   static void reflect(StructReflector<Tween>& r) { r.field("duration", &Tween::duration); }
// and may check them as a whole with `void check() const`, throwing DecodeError.
template <class S>
class StructReflector {
public:
    explicit StructReflector(std::vector<FieldEntry<S>>& fields) : fields_(fields) {}
    template <class F>
    StructReflector& field(std::string name, F S::*member) {
        fields_.push_back(
            makeFieldEntry<S>(std::move(name), [member](S& s) -> F& { return s.*member; }));
        return *this;
    }

private:
    std::vector<FieldEntry<S>>& fields_;
};

template <class S>
concept ReflectedStruct = requires(StructReflector<S>& r) {
    S::reflect(r);
};

template <ReflectedStruct S>
struct FieldCodec<S> {
    static const std::vector<FieldEntry<S>>& fields() {
        static const std::vector<FieldEntry<S>> table = [] {
            std::vector<FieldEntry<S>> entries;
            StructReflector<S> reflector(entries);
            S::reflect(reflector);
            return entries;
        }();
        return table;
    }
    static std::string typeName() { return "settings"; }
    static void decode(const Json& j, S& out, DecodeContext& context) {
        if (!j.is_object()) throwExpected("an object of settings", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldEntry<S>* entry = find(it.key());
            if (!entry) throw DecodeError("." + it.key(), "unknown setting");
            try {
                entry->decode(out, it.value(), context);
            } catch (DecodeError& error) {
                error.where = "." + it.key() + error.where;
                throw;
            }
        }
        // Settings that only make sense together (a clip's keys in order) are checked once all
        // are read, so the error still names the file, the object and the setting.
        if constexpr (requires(const S& s) { s.check(); }) out.check();
    }
    // Only the settings that differ from a fresh S's, like a behaviour's in a scene file.
    static Json encode(const S& s, EncodeContext& context) {
        static const S defaults{};
        Json object = Json::object();
        for (const auto& entry : fields()) {
            Json value = entry.encode(s, context);
            if (value != entry.encode(defaults, context)) object[entry.name] = std::move(value);
        }
        return object;
    }
    static void copy(const S& from, S& to, const Remap& remap) {
        for (const auto& entry : fields())
            entry.copy(from, to, remap);
    }
    static std::string text(const S& s) {
        std::string text = "{";
        for (const auto& entry : fields()) {
            if (text.size() > 1) text += ", ";
            text += entry.name + ": " + entry.text(s);
        }
        return text + "}";
    }

private:
    static const FieldEntry<S>* find(std::string_view name) {
        for (const auto& entry : fields()) {
            if (entry.name == name) return &entry;
        }
        return nullptr;
    }
};

}  // namespace engine
