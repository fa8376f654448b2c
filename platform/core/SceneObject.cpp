/*
 * Keeps a tree of objects in which each parent owns its children and each child points back at its
 * parent. An object is dormant until it is given an engine; until then changes just edit the tree
 * and run no hooks. In the running scene, moves go through the engine, and
 * refreshActiveInHierarchy works out whether the object is active and calls the hooks when that
 * answer changes. Hooks may change the tree while it is being walked, so the walks that run them
 * use copied lists.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

// A layer outside the range is logged and the old one stays.
void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("layer " + std::to_string(layer) + " of " + path() + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

// On a dormant object this just stores the flag: without an engine the refresh finds it inactive,
// as before.
void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Reaches the whole subtree before any hook runs, so a hook in one object finds its descendants
// already joined to the engine.
void SceneObject::attachTo(Engine& engine) {
    engine_ = &engine;
    for (auto& child : children_)
        child->attachTo(engine);
}

// Brings the hooks in line with whether the object is now active in the hierarchy: waking,
// enabling and starting behaviours on the way in, disabling them and ending this object's timed
// sequences on the way out, then the same for the children.
void SceneObject::refreshActiveInHierarchy() {
    // Reads the parent's stored result, so a parent has to be refreshed before its children. A
    // root counts as having an active parent.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool active = activeSelf_ && parentActive && engine_ && !isDestroyed();
    if (active == activeInHierarchy_) return;
    // Stored before the hooks run, so a hook that asks sees the new state, and one that calls
    // setActive is compared with it.
    activeInHierarchy_ = active;

    std::vector<Ref<Behaviour>> components;
    for (auto& component : components_)
        components.emplace_back(component.get());
    if (active) {
        for (auto& ref : components) {
            // An earlier behaviour's hook may have deactivated the object again.
            if (!ref || !activeInHierarchy_) continue;
            ref->wake();
            // Tested again because wake may have destroyed the behaviour.
            if (ref) ref->enableIfLive();
        }
    } else {
        for (auto& ref : components) {
            if (ref) ref->disableIfEnabled();
        }
        if (engine_) engine_->stopSequencesOf(*this);
    }

    // Listed after this object's own hooks, so children those hooks added are included and parents
    // wake before their children.
    std::vector<Ref<SceneObject>> children;
    for (auto& child : children_)
        children.emplace_back(child.get());
    for (auto& child : children) {
        if (child) child->refreshActiveInHierarchy();
    }
}

// The owner is set and the behaviour is in the list before it wakes, so its hooks can reach the
// object and its components. On an inactive object waking waits for the refresh.
Behaviour& SceneObject::addBehaviour(std::unique_ptr<Behaviour> behaviour) {
    Behaviour& added = *behaviour;
    behaviour->owner_ = this;
    components_.push_back(std::move(behaviour));
    if (engine_) engine_->markOrderDirty();
    if (activeInHierarchy_) {
        added.wake();
        added.enableIfLive();
    }
    return added;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    // Moving an object under itself or a descendant would make a loop of owners cut off from the
    // scene, so it is refused, as is a move to the present parent.
    if (parent == parent_ || parent == this || (parent && isAncestorOf(*parent))) return;
    // Read before detaching, while the old parent still decides the world pose.
    const glm::vec3 worldPosition = transform_.position();
    const glm::quat worldRotation = transform_.rotation();
    std::unique_ptr<SceneObject> owned;
    if (engine_) {
        owned = engine_->detach(*this);
    } else if (parent_) {
        owned = parent_->takeChild(*this);
    }
    if (!owned) return;  // a dormant root belongs to whoever built it
    Engine* engine = engine_;
    parent_ = nullptr;
    if (engine) {
        engine->attach(std::move(owned), parent);
    } else if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
    }
    // Has to follow the relinking, as the local values that give this world pose depend on the new
    // parent. Scale is not restored.
    if (keepWorldPose) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
    }
    transform_.touch();
}

// A dormant parent just links the child; the child gets its engine later, when attachTo walks down
// from above.
SceneObject& SceneObject::adoptChild(std::unique_ptr<SceneObject> child) {
    child->transform().touch();
    if (engine_) return engine_->attach(std::move(child), this);
    SceneObject& adopted = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    return adopted;
}

// Hands over ownership but leaves the child's parent_ as it was; setParent resets it. Null when
// the child is not in the list.
std::unique_ptr<SceneObject> SceneObject::takeChild(SceneObject& child) {
    auto found = std::find_if(children_.begin(), children_.end(),
                              [&](const auto& c) { return c.get() == &child; });
    if (found == children_.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*found);
    children_.erase(found);
    return owned;
}

// Siblings may share a name: for "A/B" with two children "A", the second is tried when the first
// has no "B". Destroyed children are passed over.
SceneObject* SceneObject::find(std::string_view relativePath) const {
    const std::size_t slash = relativePath.find('/');
    const std::string_view head = relativePath.substr(0, slash);
    for (const auto& child : children_) {
        if (child->isDestroyed() || child->name_ != head) continue;
        if (slash == std::string_view::npos) return child.get();
        if (SceneObject* found = child->find(relativePath.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    return (parent_ ? parent_->path() : std::string()) + "/" + name_;
}

// An object is not its own ancestor, which is why setParent tests for itself separately.
bool SceneObject::isAncestorOf(const SceneObject& other) const {
    for (const SceneObject* at = other.parent_; at; at = at->parent_) {
        if (at == this) return true;
    }
    return false;
}

}  // namespace engine
