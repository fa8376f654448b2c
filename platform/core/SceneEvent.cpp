/*
 * Calls the operations a scene file binds to an event, and turns each such binding from JSON into
 * a Binding and back. decodeBinding does the checking: it resolves the target through the context,
 * finds the class and operation in the registry, and settles whether the argument is fixed or
 * comes with the event. Invoking relies on that pairing and looks up again only the target and its
 * behaviour, which can go away in the meantime.
 */
#include "platform/core/SceneEvent.h"

namespace engine {

std::string Binding::operationName() const {
    if (!behaviourClass) return "SetActive";
    return behaviourClass->name + "." + operation->name;
}

void SceneEvent::invoke() const {
    // A copy: an operation may change the very control whose event this is.
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& binding : bindings)
        call(binding, binding.argument);
}

void SceneEvent::invoke(float value) const {
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& binding : bindings) {
        // A fixed argument wins even when the event carries a value: a slider moved to 0.7 passes
        // 0.7 to an entry without one, while an entry bound with 0.5 still gets 0.5.
        call(binding, binding.takesEventValue ? OpArg{value} : binding.argument);
    }
}

void SceneEvent::call(const Binding& binding, const OpArg& argument) const {
    SceneObject* target = binding.target.get();
    if (!target) return;
    if (!binding.behaviourClass) {
        // SetActive acts on a bool alone; an argument of another kind leaves the target as it is.
        if (const bool* active = std::get_if<bool>(&argument)) target->setActive(*active);
        return;
    }
    // The behaviour is looked up at each call, so an entry whose target no longer has one of that
    // class does nothing.
    if (Behaviour* behaviour = binding.behaviourClass->on(*target)) {
        binding.operation->call(*behaviour, argument);
    }
}

namespace {

// Reads the argument strictly as the operation's declared type, so a quoted number is refused for
// Float. Its errors do not name the key; decodeBinding puts .arg in front.
OpArg decodeArgument(const Json& j, ArgType type) {
    switch (type) {
        case ArgType::Bool:
            if (!j.is_boolean()) throwExpected("a bool argument", j);
            return j.get<bool>();
        case ArgType::Int: {
            int value = 0;
            if (!readInteger(j, value)) {
                throwExpected(("an integer argument in " + integerRange<int>()).c_str(), j);
            }
            return value;
        }
        case ArgType::Float:
            if (!j.is_number() || !fitsFloat(j)) throwExpected("a number argument", j);
            return j.get<float>();
        case ArgType::String:
            if (!j.is_string()) throwExpected("a string argument", j);
            return j.get<std::string>();
        case ArgType::None:
            break;
    }
    return {};
}

Json argumentJson(const OpArg& argument) {
    return std::visit(
        [](const auto& value) -> Json {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, float>) {
                return floatJson(value);
            } else {
                return value;
            }
        },
        argument);
}

}  // namespace

Json encodeBinding(const Binding& binding, EncodeContext& context) {
    Json j = Json::object();
    j["target"] = binding.target ? Json(context.path(*binding.target)) : Json(nullptr);
    j["op"] = binding.operationName();
    // Both omissions read back the same: a missing arg on a Float operation of a value event sets
    // takesEventValue again, and an operation without an argument refuses the key.
    if (!binding.takesEventValue && !std::holds_alternative<std::monostate>(binding.argument)) {
        j["arg"] = argumentJson(binding.argument);
    }
    return j;
}

Binding decodeBinding(const Json& j, DecodeContext& context, bool eventCarriesValue) {
    if (!j.is_object()) throwExpected("a binding {\"target\", \"op\", \"arg\"}", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "op" && it.key() != "arg") {
            throw DecodeError("." + it.key(), "unknown key of a binding");
        }
    }
    if (!j.contains("target") || !j["target"].is_string()) {
        throw DecodeError(".target", "a binding needs a target object path");
    }
    if (!j.contains("op") || !j["op"].is_string()) {
        throw DecodeError(".op", "a binding needs an operation");
    }
    Binding binding;
    const std::string targetPath = j["target"].get<std::string>();
    SceneObject* target = nullptr;
    try {
        target = &context.object(targetPath);
    } catch (DecodeError& error) {
        // Each level puts its own step in front as the error climbs, so a bad target in the third
        // binding is reported at [2].target.
        error.where = ".target" + error.where;
        throw;
    }
    binding.target = target;

    const std::string opName = j["op"].get<std::string>();
    ArgType argType = ArgType::Bool;
    // Split at the first dot: "Door.Open" gives class Door and operation Open. Without a dot the
    // name can only be SetActive, whose argument stays the Bool set above.
    const std::size_t dot = opName.find('.');
    if (dot == std::string::npos) {
        if (opName != "SetActive") {
            throw DecodeError(".op", "unknown operation \"" + opName +
                                         "\" (an object's own operation is SetActive; a "
                                         "behaviour's is Class.Operation)");
        }
    } else {
        const std::string className = opName.substr(0, dot);
        binding.behaviourClass = Registry::global().find(className);
        if (!binding.behaviourClass) {
            throw DecodeError(".op", "unknown behaviour \"" + className + "\"");
        }
        binding.operation = binding.behaviourClass->op(opName.substr(dot + 1));
        if (!binding.operation) throw DecodeError(".op", "unknown operation \"" + opName + "\"");
        // Checked while decoding, so a target without the behaviour is an error here instead of a
        // call that silently does nothing later.
        if (!binding.behaviourClass->on(*target)) {
            throw DecodeError(".op", "no " + className + " on " + targetPath);
        }
        argType = binding.operation->arg;
    }

    if (!j.contains("arg")) {
        // Only here may a Float argument be missing; on an event without a value the same binding
        // is an error.
        if (argType == ArgType::Float && eventCarriesValue) {
            binding.takesEventValue = true;
        } else if (argType != ArgType::None) {
            throw DecodeError(
                ".arg", opName + " needs an argument (" + std::string(argTypeName(argType)) + ")");
        }
        return binding;
    }
    if (argType == ArgType::None) throw DecodeError(".arg", opName + " takes no argument");
    try {
        binding.argument = decodeArgument(j["arg"], argType);
    } catch (DecodeError& error) {
        error.where = ".arg" + error.where;
        throw;
    }
    return binding;
}

}  // namespace engine
