#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace engine {

class Behaviour;
class Engine;

// An object of the loaded scene: a name, a tag, a layer, an active flag, a transform, its
// children and its components (behaviours), which it owns.
class SceneObject {
public:
    explicit SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;
    // Moves this object under `parent` (or to the scene root). With keepWorldPose the object stays
    // where it is in the world; otherwise its local pose is kept.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    // Takes a built child; in the running scene it joins at once, hooks and all.
    SceneObject& adoptChild(std::unique_ptr<SceneObject> child);
    // The object at a path below this one, "Child/Grandchild"; empty when there is none.
    SceneObject* find(std::string_view relativePath) const;
    // "/Root/Child/Grandchild".
    std::string path() const;
    bool isAncestorOf(const SceneObject& other) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    // Adds a behaviour that was made elsewhere (the registry's factory, a copy).
    Behaviour& addBehaviour(std::unique_ptr<Behaviour> behaviour);

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // On this object or the nearest ancestor that has one.
    template <class T>
    T* getComponentInParent() const;
    // On this object or a descendant, depth first; inactive descendants only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

    Engine* engine() const { return engine_; }
    bool isLive() const { return engine_ != nullptr && lifetime_.alive(); }
    bool isDestroyed() const { return !lifetime_.alive(); }
    const Lifetime& lifetime() const { return lifetime_; }

private:
    friend class Engine;
    friend class SceneTree;

    void attachTo(Engine& engine);
    void refreshActiveInHierarchy();
    std::unique_ptr<SceneObject> takeChild(SceneObject& child);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    Engine* engine_ = nullptr;  // set while the object is in the running scene
    bool keptAcrossLoads_ = false;
    Lifetime lifetime_;
};

// Panels, prompts and icons are shown and hidden by activating their objects; one the scene left
// unset is skipped, so a scene without the panel still plays.
inline void show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace engine

#include "platform/core/Behaviour.h"

namespace engine {

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
    auto behaviour = makeBehaviour<T>(std::forward<Args>(args)...);
    T& added = *behaviour;
    addBehaviour(std::move(behaviour));
    return added;
}

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& component : components_) {
        if (component->isDestroyed()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (component->isDestroyed()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* at = this; at; at = at->parent_) {
        if (T* match = at->getComponent<T>()) return match;
    }
    return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && isLive() && !activeInHierarchy_) return nullptr;
    if (T* match = getComponent<T>()) return match;
    for (const auto& child : children_) {
        if (child->isDestroyed()) continue;
        if (T* match = child->getComponentInChildren<T>(includeInactive)) return match;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && isLive() && !activeInHierarchy_) return found;
    for (T* match : getComponents<T>())
        found.push_back(match);
    for (const auto& child : children_) {
        if (child->isDestroyed()) continue;
        for (T* match : child->getComponentsInChildren<T>(includeInactive))
            found.push_back(match);
    }
    return found;
}

}  // namespace engine

namespace engine {

template <class T>
T* Behaviour::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace engine
