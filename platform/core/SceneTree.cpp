/*
 * Moves objects into and out of the running scene and decides when their memory goes. Attaching
 * links an object, gives its subtree the engine and then lets the active refresh run the hooks.
 * Destroying ends lifetimes first, then moves the owner pointer to a list of the dead, which bury
 * empties. Copies are built dormant, filled in and attached last, so their hooks meet finished
 * objects. Changes to the tree also mark the engine's order dirty.
 */
#include "platform/core/SceneTree.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace engine {

// The order matters: the refresh needs both the parent link and the engine to work out the active
// state. Hooks run before this returns, so the object may come back already destroyed; its memory
// lasts until bury.
SceneObject& SceneTree::attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject& attached = *object;
    object->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    attached.attachTo(engine_);
    engine_.markOrderDirty();
    attached.refreshActiveInHierarchy();
    return attached;
}

void SceneTree::endLifetimes(SceneObject& object) {
    // Hooks first, for the whole subtree, while every object is still intact.
    std::vector<Behaviour*> components;
    // Copied because hooks may change the list. A behaviour destroyed meanwhile moves to
    // deadBehaviours_, so the raw pointers stay valid.
    for (auto& component : object.components_)
        components.push_back(component.get());
    for (Behaviour* behaviour : components)
        behaviour->endLifetime();
    // Marked after its own behaviours have ended and before its children are visited, so a child's
    // hooks already see this object as destroyed.
    object.activeInHierarchy_ = false;
    object.lifetime_.end();
    std::vector<SceneObject*> children;
    for (auto& child : object.children_)
        children.push_back(child.get());
    // The child list was taken after this object's hooks. A child destroyed by a sibling's hook
    // has already ended its lifetime and is skipped.
    for (SceneObject* child : children) {
        if (!child->isDestroyed()) endLifetimes(*child);
    }
}

// The object's parent_ is left as it was, and its children stay with it. The caller gets ownership
// and decides whether the object moves or dies.
std::unique_ptr<SceneObject> SceneTree::detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    // From the back: what goes soonest is mostly what came last (shots, effects, copies).
    auto found = std::find_if(siblings.rbegin(), siblings.rend(),
                              [&](const auto& sibling) { return sibling.get() == &object; });
    if (found == siblings.rend()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*found);
    // A reverse iterator's base is one place further on, so the next one's base is the element
    // itself: with three siblings and the last one found, this erases index 2.
    siblings.erase(std::next(found).base());
    engine_.markOrderDirty();
    return owned;
}

// Many roots go at once on a scene load: their lifetimes end one by one, then the roots are
// taken out in one pass, so a scene of a million roots unloads in linear time.
void SceneTree::destroyRootsWhere(const std::function<bool(const SceneObject&)>& leaves) {
    // The choice is made for all roots before any hook runs, since hooks may change roots_ while
    // it would be walked.
    std::vector<SceneObject*> leaving;
    for (const auto& root : roots_) {
        if (!root->isDestroyed() && leaves(*root)) leaving.push_back(root.get());
    }
    // A hook may destroy another of them first (it is then detached already) or add roots.
    for (SceneObject* root : leaving) {
        if (!root->isDestroyed()) endLifetimes(*root);
    }
    // Moving a root out leaves a null in its slot, and the erase below removes the nulls in one
    // pass, keeping the order of the rest. Erasing each root separately would shift the remainder
    // every time.
    for (auto& root : roots_) {
        if (root->isDestroyed()) deadObjects_.push_back(std::move(root));
    }
    std::erase(roots_, nullptr);
    engine_.markOrderDirty();
}

// Destroying an object again in the same frame does nothing. Lifetimes end before the detach, so
// hooks still find the object in its place; if a hook has already detached it, there is nothing
// left to move.
void SceneTree::destroy(SceneObject& object) {
    if (object.isDestroyed()) return;
    endLifetimes(object);
    // The memory stays until the end of the frame: a phase may still hold a pointer to it.
    if (auto owned = detach(object)) deadObjects_.push_back(std::move(owned));
}

void SceneTree::destroy(Behaviour& behaviour) {
    if (behaviour.isDestroyed()) return;
    behaviour.endLifetime();
    auto& components = behaviour.owner_->components_;
    // Searched after endLifetime, as a hook may add or remove components and make an earlier
    // iterator invalid.
    auto found = std::find_if(components.begin(), components.end(),
                              [&](const auto& c) { return c.get() == &behaviour; });
    if (found != components.end()) {
        deadBehaviours_.push_back(std::move(*found));
        components.erase(found);
    }
    engine_.markOrderDirty();
}

namespace {

// The copy has no engine yet, so setting flags, adding behaviours and adopting children run no
// hooks. Each original is recorded with its copy in `remap`, and `pairs` lists the behaviours
// whose settings are still to be copied.
std::unique_ptr<SceneObject> copyTree(const SceneObject& original, Remap& remap,
                                      std::vector<std::pair<const Behaviour*, Behaviour*>>& pairs) {
    auto copy = std::make_unique<SceneObject>(original.name());
    remap.add(&original, copy.get());
    copy->setTag(original.tag());
    copy->setLayer(original.layer());
    copy->setActive(original.activeSelf());
    copy->transform().setLocalPosition(original.transform().localPosition());
    copy->transform().setLocalRotation(original.transform().localRotation());
    copy->transform().setLocalScale(original.transform().localScale());
    for (const auto& component : original.components()) {
        if (component->isDestroyed()) continue;
        const ClassInfo* info = component->classInfo();
        // Without class information there is no factory to make the behaviour, so it is logged and
        // left out while the rest of the copy goes on.
        if (!info) {
            Log::error("cannot copy " + original.path() + ": a behaviour of an unregistered class");
            continue;
        }
        Behaviour& made = copy->addBehaviour(info->create());
        made.setEnabled(component->enabled());
        remap.add(component.get(), &made);
        pairs.emplace_back(component.get(), &made);
    }
    for (const auto& child : original.children()) {
        if (child->isDestroyed()) continue;
        copy->adoptChild(copyTree(*child, remap, pairs));
    }
    return copy;
}

}  // namespace

SceneObject& SceneTree::instantiate(const SceneObject& original, SceneObject* parent) {
    Remap remap;
    std::vector<std::pair<const Behaviour*, Behaviour*>> pairs;
    std::unique_ptr<SceneObject> copy = copyTree(original, remap, pairs);
    // Settings are copied once every object and behaviour of the copy exists, so references
    // inside the template can be pointed at their copies.
    for (auto& [from, to] : pairs) {
        // The class information cannot be null here: copyTree puts a behaviour in `pairs` after
        // checking it.
        for (const auto& field : from->classInfo()->fields)
            field.copy(*from, *to, remap);
    }
    // At the root, local and world pose are the same, so the original's world pose is used: an
    // original at (1,0,0) under an unturned, unscaled parent at (10,0,0) gives a copy at (11,0,0).
    // Under a parent the copied local pose stands. Scale stays the local one in both cases.
    if (!parent) {
        copy->transform().setLocalPosition(original.transform().position());
        copy->transform().setLocalRotation(original.transform().rotation());
    }
    // Comes last, because attaching runs the hooks, which must find settings and pose in place.
    return attach(std::move(copy), parent);
}

// The mark goes on the topmost ancestor, so asking for one object keeps its whole tree.
void SceneTree::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    root->keptAcrossLoads_ = true;
}

// Asks the present root, so the answer can change when the object is moved under another one.
bool SceneTree::isKeptAcrossLoads(const SceneObject& object) const {
    const SceneObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    return root->keptAcrossLoads_;
}

// The path must start with '/': "/Room/Door" looks for a root "Room" and leaves "Door" to that
// object's own find. When roots share a name, the next is tried if the first has no such child.
SceneObject* SceneTree::find(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->isDestroyed() || root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// A separate list, so the caller can attach or destroy roots while walking it, which would upset a
// walk over rootObjects(). The pointers do not own anything.
std::vector<SceneObject*> SceneTree::roots() const {
    std::vector<SceneObject*> result;
    for (const auto& root : roots_)
        result.push_back(root.get());
    return result;
}

// Looks at roots alone: a marked root that was later moved under another object is not listed.
std::vector<SceneObject*> SceneTree::keptObjects() const {
    std::vector<SceneObject*> result;
    for (const auto& root : roots_) {
        if (root->keptAcrossLoads_) result.push_back(root.get());
    }
    return result;
}

// Pointers to destroyed objects dangle after this, so it must run when no phase still holds one.
// Dead objects go with their whole subtrees; the second list holds behaviours destroyed singly.
void SceneTree::bury() {
    deadObjects_.clear();
    deadBehaviours_.clear();
}

}  // namespace engine
