/*
 * Resolves the names a step writes into scene objects, behaviours and registry entries, throwing
 * through fail() when a name does not resolve. findObject() takes a path starting with @ through
 * classMember(), the registry's field entry and liveBehaviour() to the object the field refers to,
 * and leaves paths starting with / to the engine. The class search and the player search both walk
 * down from the engine's roots, parent before children, and that order decides which match is
 * first. findPlayer() differs in returning null instead of failing.
 */
#include "app/SceneLookup.h"

#include <charconv>

#include "app/ScenarioFailure.h"

namespace gravelight {
namespace {

// The behaviours of the class in the subtree, in scene order: the running ones (enabled, on an
// active object) or every one not destroyed.
void collectInTree(const engine::SceneObject& object, const engine::ClassInfo& info,
                   bool runningOnly, std::vector<engine::Behaviour*>& found) {
    // Nothing below a destroyed object is looked at, even a child not marked destroyed itself.
    if (object.isDestroyed()) return;
    for (const auto& component : object.components()) {
        if (component->isDestroyed() || !info.isInstance(*component)) continue;
        if (!runningOnly || component->isActiveAndEnabled()) found.push_back(component.get());
    }
    for (const auto& child : object.children())
        collectInTree(*child, info, runningOnly, found);
}

engine::SceneObject* findPlayerIn(engine::SceneObject& object) {
    // Leaves out the whole subtree of an inactive object.
    if (!object.activeInHierarchy()) return nullptr;
    if (object.compareTag("Player")) return &object;
    for (const auto& child : object.children()) {
        if (engine::SceneObject* player = findPlayerIn(*child)) return player;
    }
    return nullptr;
}

std::vector<engine::Behaviour*> behavioursOf(const engine::Engine& engine,
                                             const engine::ClassInfo& info, bool runningOnly) {
    std::vector<engine::Behaviour*> found;
    for (engine::SceneObject* root : engine.roots())
        collectInTree(*root, info, runningOnly, found);
    return found;
}

// "@Class.field" or "@Class.field[i]".
engine::SceneObject& findReferencedObject(const engine::Engine& engine, std::string_view path) {
    std::string_view reference = path.substr(1);
    std::size_t index = 0;
    if (reference.ends_with(']')) {
        const std::size_t open = reference.rfind('[');
        if (open == std::string_view::npos) fail("bad path " + std::string(path));
        // Leaves out both brackets: for Doors.list[12], size 14 and open 10 give 14 - 10 - 2 = 2
        // digits, starting at index 11.
        const std::string_view digits = reference.substr(open + 1, reference.size() - open - 2);
        auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // Both tests are needed: [], [-1] and a number too large for the index set error, while
        // [1x] parses the 1 and stops before the x.
        if (error != std::errc() || stop != digits.data() + digits.size())
            fail("bad index in path " + std::string(path));
        reference = reference.substr(0, open);
    }
    const ClassMember field = classMember(reference);
    const engine::FieldEntry<engine::Behaviour>* entry = field.info->field(field.member);
    if (!entry) fail(field.info->name + " has no setting " + field.member);
    // Looked up after the field is known to exist, so a misspelt field is reported as such even
    // when the class has no live behaviour.
    engine::Behaviour& owner = liveBehaviour(engine, *field.info);
    engine::SceneObject* object = entry->object(owner, index);
    if (!object || object->isDestroyed()) fail(std::string(path) + " refers to no object");
    return *object;
}

}  // namespace

ClassMember classMember(std::string_view text) {
    // Splits at the first dot, so A.b.c is class A with member b.c.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size())
        fail("expected Class.name, got " + std::string(text));
    const std::string className(text.substr(0, dot));
    const engine::ClassInfo* info = engine::Registry::global().find(className);
    if (!info) fail("unknown behaviour class " + className);
    return {info, std::string(text.substr(dot + 1))};
}

engine::Behaviour& liveBehaviour(const engine::Engine& engine, const engine::ClassInfo& info) {
    const std::vector<engine::Behaviour*> running = behavioursOf(engine, info, true);
    if (running.size() == 1) return *running.front();
    if (running.size() > 1) {
        std::string paths;
        for (const engine::Behaviour* behaviour : running)
            paths += (paths.empty() ? "" : ", ") + behaviour->object().path();
        fail(std::to_string(running.size()) + " running " + info.name + " behaviours: " + paths);
    }
    // Reached only when none is running, so several disabled ones do not fail the step; the first
    // in scene order is taken.
    const std::vector<engine::Behaviour*> live = behavioursOf(engine, info, false);
    if (live.empty()) fail("no live " + info.name);
    return *live.front();
}

engine::SceneObject& findObject(const engine::Engine& engine, std::string_view path) {
    if (path.starts_with('@')) return findReferencedObject(engine, path);
    if (!path.starts_with('/'))
        fail("bad path " + std::string(path) + " (a path starts with / or @)");
    engine::SceneObject* object = engine.find(path);
    if (!object) fail("no object at " + std::string(path));
    return *object;
}

engine::SceneObject* findPlayer(const engine::Engine& engine) {
    for (engine::SceneObject* root : engine.roots()) {
        if (root->isDestroyed()) continue;
        if (engine::SceneObject* player = findPlayerIn(*root)) return player;
    }
    return nullptr;
}

}  // namespace gravelight
