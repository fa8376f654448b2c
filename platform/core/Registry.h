#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/OpArg.h"
#include "platform/core/SceneObject.h"

namespace engine {

struct OpInfo {
    std::string name;
    ArgType arg = ArgType::None;
    std::function<void(Behaviour&, const OpArg&)> call;
};

// What the registry knows of one behaviour class: how to make one, its scene settings and its
// public operations, all by name. Scene files, bindings, scheduled operations and the scenario
// runner reach behaviours only through this.
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Behaviour>()> create;
    std::function<bool(const Behaviour&)> isInstance;
    std::vector<FieldEntry<Behaviour>> fields;
    std::vector<OpInfo> ops;

    const FieldEntry<Behaviour>* field(std::string_view fieldName) const;
    const OpInfo* op(std::string_view opName) const;
    // The first live behaviour of this class on `object`.
    Behaviour* on(const SceneObject& object) const;
};

template <class T>
class Reflector;

class Registry {
public:
    static Registry& global();

    // Called once per class, beside it, through REGISTER_BEHAVIOUR. The class is described lazily,
    // on first use, so a base class registered in another file is always ready for its subclasses.
    template <class T>
    bool add(std::string name, void (*reflect)(Reflector<T>&));

    const ClassInfo* find(std::string_view name);
    const ClassInfo* find(const std::type_info& type);
    std::vector<const ClassInfo*> all();

private:
    struct Pending {
        std::string name;
        std::type_index type;
        std::function<void(ClassInfo&)> build;
    };
    void buildAll();

    std::vector<Pending> pending_;
    std::deque<ClassInfo> classes_;
    std::map<std::string, ClassInfo*, std::less<>> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

// The one short description of a behaviour class: its scene settings and operations.
//   void MenuManager::reflect(Reflector<MenuManager>& r) {
//       r.field("resumeButton", &MenuManager::resumeButton)
//           .op("LevelSelection", &MenuManager::LevelSelection);
//   }
template <class T>
class Reflector {
public:
    explicit Reflector(ClassInfo& info) : info_(info) {}

    template <class F, class C>
    Reflector& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(makeFieldEntry<Behaviour>(
            std::move(name),
            [member](Behaviour& owner) -> F& { return static_cast<T&>(owner).*member; }));
        return *this;
    }

    // A number the file must keep within low..high: one the engine spends memory or time in
    // proportion to is refused where it is written, not met when it is used.
    template <class F, class C>
    Reflector& field(std::string name, F C::*member, F low, F high) {
        field(std::move(name), member);
        FieldEntry<Behaviour>& entry = info_.fields.back();
        entry.decode = [decode = std::move(entry.decode), member, low, high](
                           Behaviour& owner, const Json& json, DecodeContext& context) {
            decode(owner, json, context);
            const F value = static_cast<T&>(owner).*member;
            if (value >= low && value <= high) return;
            throw DecodeError("", "expected " + FieldCodec<F>::text(low) + ".." +
                                      FieldCodec<F>::text(high) + ", got " +
                                      FieldCodec<F>::text(value));
        };
        return *this;
    }

    template <class R, class C>
    Reflector& op(std::string name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.ops.push_back({std::move(name), ArgType::None,
                             [fn](Behaviour& b, const OpArg&) { (static_cast<T&>(b).*fn)(); }});
        return *this;
    }

    template <class R, class C, class A>
    Reflector& op(std::string name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        info_.ops.push_back(
            {std::move(name), argTypeFor<Arg>(), [fn](Behaviour& b, const OpArg& arg) {
                 if (const Arg* value = std::get_if<Arg>(&arg)) {
                     (static_cast<T&>(b).*fn)(*value);
                 }
             }});
        return *this;
    }

    // Takes over the settings and operations of a registered base class.
    template <class B>
    Reflector& base() {
        static_assert(std::is_base_of_v<B, T>);
        const ClassInfo* baseInfo = Registry::global().find(typeid(B));
        if (!baseInfo) throw std::logic_error("base class not registered: " + info_.name);
        info_.fields.insert(info_.fields.end(), baseInfo->fields.begin(), baseInfo->fields.end());
        info_.ops.insert(info_.ops.end(), baseInfo->ops.begin(), baseInfo->ops.end());
        return *this;
    }

private:
    template <class Arg>
    static constexpr ArgType argTypeFor() {
        if constexpr (std::is_same_v<Arg, bool>)
            return ArgType::Bool;
        else if constexpr (std::is_same_v<Arg, int>)
            return ArgType::Int;
        else if constexpr (std::is_same_v<Arg, float>)
            return ArgType::Float;
        else {
            static_assert(std::is_same_v<Arg, std::string>,
                          "operations take bool, int, float or string");
            return ArgType::String;
        }
    }

    ClassInfo& info_;
};

template <class T>
bool Registry::add(std::string name, void (*reflect)(Reflector<T>&)) {
    pending_.push_back({name, typeid(T), [name, reflect](ClassInfo& info) {
                            info.name = name;
                            info.type = typeid(T);
                            info.create = [] {
                                return std::unique_ptr<Behaviour>(makeBehaviour<T>());
                            };
                            info.isInstance = [](const Behaviour& b) {
                                return dynamic_cast<const T*>(&b) != nullptr;
                            };
                            Reflector<T> reflector(info);
                            reflect(reflector);
                        }});
    return true;
}

}  // namespace engine

// Registers a behaviour class with the registry; put it in the class's .cpp, beside its
// `static void reflect(engine::Reflector<Class>&)`.
#define REGISTER_BEHAVIOUR(Class)                             \
    [[maybe_unused]] static const bool registered##Class##_ = \
        ::engine::Registry::global().add<Class>(#Class, &Class::reflect)

namespace engine {

template <class T>
std::string FieldCodec<Ref<T>>::typeName() {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return "object reference";
    } else {
        const ClassInfo* info = Registry::global().find(typeid(T));
        return "reference to " + (info ? info->name : std::string("a behaviour"));
    }
}

template <class T>
void FieldCodec<Ref<T>>::decode(const Json& j, Ref<T>& out, DecodeContext& context) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) throwExpected("an object path or null", j);
    SceneObject& target = context.object(j.get<std::string>());
    if constexpr (std::is_same_v<T, SceneObject>) {
        out = &target;
    } else {
        T* behaviour = target.getComponent<T>();
        if (!behaviour)
            throw DecodeError("", "no " + typeName().substr(13) + " on " + j.get<std::string>());
        out = behaviour;
    }
}

template <class T>
std::string FieldCodec<Ref<T>>::text(const Ref<T>& v) {
    if (!v) return "null";
    if constexpr (std::is_same_v<T, SceneObject>) {
        return v->path();
    } else {
        return v->object().path();
    }
}

template <class T>
SceneObject* FieldCodec<Ref<T>>::object(const Ref<T>& v, std::size_t) {
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
        return v.get();
    } else {
        return &v->object();
    }
}

}  // namespace engine
