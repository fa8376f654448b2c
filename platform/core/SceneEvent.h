#pragma once

#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace engine {

// One entry of a scene-configured event or a control's bindings: a target object and either a
// registered operation of a behaviour on it or the object's own SetActive, with its argument.
struct Binding {
    Ref<SceneObject> target;
    const ClassInfo* behaviourClass = nullptr;  // empty for the object's own SetActive
    const OpInfo* operation = nullptr;
    OpArg argument;
    bool takesEventValue = false;  // no argument of its own: it receives the event's value

    // "MenuManager.LevelSelection" or "SetActive".
    std::string operationName() const;
};

// An ordered list of operations bound in the scene; invoking it calls them in order. Bindings
// whose target is gone are skipped.
class SceneEvent {
public:
    void invoke() const;
    // For events that carry a value (a slider's change): bindings without an argument of their own
    // receive it.
    void invoke(float value) const;

    void add(Binding binding) { bindings_.push_back(std::move(binding)); }
    void clear() { bindings_.clear(); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    std::vector<Binding>& bindings() { return bindings_; }
    bool empty() const { return bindings_.empty(); }

private:
    void call(const Binding& binding, const OpArg& argument) const;
    std::vector<Binding> bindings_;
};

// A SceneEvent whose bindings may leave out a float argument, to receive the event's value.
class ValueEvent : public SceneEvent {};

Binding decodeBinding(const Json& j, DecodeContext& context, bool eventCarriesValue);
Json encodeBinding(const Binding& binding, EncodeContext& context);

template <class E>
requires std::is_base_of_v<SceneEvent, E>
struct FieldCodec<E> {
    static std::string typeName() { return "event"; }
    static void decode(const Json& j, E& out, DecodeContext& context) {
        if (!j.is_array()) throwExpected("an array of bindings", j);
        E decoded;
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                decoded.add(decodeBinding(j[i], context, std::is_same_v<E, ValueEvent>));
            } catch (DecodeError& error) {
                error.where = "[" + std::to_string(i) + "]" + error.where;
                throw;
            }
        }
        out = std::move(decoded);
    }
    static Json encode(const E& e, EncodeContext& context) {
        Json array = Json::array();
        for (const Binding& binding : e.bindings())
            array.push_back(encodeBinding(binding, context));
        return array;
    }
    static void copy(const E& from, E& to, const Remap& remap) {
        to = from;
        for (Binding& binding : to.bindings())
            binding.target = remap.find(binding.target.get());
    }
    static std::string text(const E& e) {
        std::string text = "[";
        for (const Binding& b : e.bindings()) {
            if (text.size() > 1) text += ", ";
            text += (b.target ? b.target->path() : std::string("null")) + " " + b.operationName();
        }
        return text + "]";
    }
};

}  // namespace engine
