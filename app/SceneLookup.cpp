#include "app/SceneLookup.h"

#include <charconv>

#include "app/ScenarioFailure.h"

namespace gravelight {
namespace {

engine::Behaviour* firstInTree(const engine::SceneObject& object, const engine::ClassInfo& info,
                               bool runningOnly) {
    if (object.isDestroyed()) return nullptr;
    for (const auto& component : object.components()) {
        if (component->isDestroyed() || !info.isInstance(*component)) continue;
        if (!runningOnly || component->isActiveAndEnabled()) return component.get();
    }
    for (const auto& child : object.children()) {
        if (engine::Behaviour* found = firstInTree(*child, info, runningOnly)) return found;
    }
    return nullptr;
}

// "@Class.field" or "@Class.field[i]".
engine::SceneObject& findReferencedObject(const engine::Engine& engine, std::string_view path) {
    std::string_view reference = path.substr(1);
    std::size_t index = 0;
    if (reference.ends_with(']')) {
        const std::size_t open = reference.rfind('[');
        if (open == std::string_view::npos) fail("bad path " + std::string(path));
        const std::string_view digits = reference.substr(open + 1, reference.size() - open - 2);
        auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error != std::errc() || stop != digits.data() + digits.size())
            fail("bad index in path " + std::string(path));
        reference = reference.substr(0, open);
    }
    const ClassMember field = classMember(reference);
    const engine::FieldEntry<engine::Behaviour>* entry = field.info->field(field.member);
    if (!entry) fail(field.info->name + " has no setting " + field.member);
    engine::Behaviour& owner = firstLiveBehaviour(engine, *field.info);
    engine::SceneObject* object = entry->object(owner, index);
    if (!object || object->isDestroyed()) fail(std::string(path) + " refers to no object");
    return *object;
}

}  // namespace

ClassMember classMember(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size())
        fail("expected Class.name, got " + std::string(text));
    const std::string className(text.substr(0, dot));
    const engine::ClassInfo* info = engine::Registry::global().find(className);
    if (!info) fail("unknown behaviour class " + className);
    return {info, std::string(text.substr(dot + 1))};
}

engine::Behaviour& firstLiveBehaviour(const engine::Engine& engine, const engine::ClassInfo& info) {
    for (const bool runningOnly : {true, false}) {
        for (engine::SceneObject* root : engine.roots()) {
            if (engine::Behaviour* found = firstInTree(*root, info, runningOnly)) return *found;
        }
    }
    fail("no live " + info.name);
}

engine::SceneObject& findObject(const engine::Engine& engine, std::string_view path) {
    if (path.starts_with('@')) return findReferencedObject(engine, path);
    if (!path.starts_with('/'))
        fail("bad path " + std::string(path) + " (a path starts with / or @)");
    engine::SceneObject* object = engine.find(path);
    if (!object) fail("no object at " + std::string(path));
    return *object;
}

}  // namespace gravelight
