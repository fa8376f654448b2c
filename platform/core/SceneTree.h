#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace engine {

class Behaviour;
class Engine;

// The objects of the running engine: the roots and everything under them, including the roots
// kept across scene loads. Destroyed objects and behaviours end their lifetimes at once but stay
// in memory until the end of the frame (bury), as a phase may still hold a pointer to them.
class SceneTree {
public:
    explicit SceneTree(Engine& engine) : engine_(engine) {}
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // Puts a built (dormant) object into the running scene, under `parent` or at the root.
    SceneObject& attach(std::unique_ptr<SceneObject> object, SceneObject* parent);
    // Takes the object out of its parent's children (or the roots); empty when it is not there.
    std::unique_ptr<SceneObject> detach(SceneObject& object);
    void destroy(SceneObject& object);
    void destroy(Behaviour& behaviour);
    // Destroys every root for which `leaves` holds, in time linear in the number of roots.
    void destroyRootsWhere(const std::function<bool(const SceneObject&)>& leaves);
    // A deep copy of `original` and its subtree; references inside it point inside the copy.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent);

    void keepAcrossLoads(SceneObject& object);
    bool isKeptAcrossLoads(const SceneObject& object) const;
    SceneObject* find(std::string_view path) const;
    std::vector<SceneObject*> roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& rootObjects() const { return roots_; }
    std::vector<SceneObject*> keptObjects() const;
    bool empty() const { return roots_.empty(); }
    // Frees what was destroyed during the frame.
    void bury();

    template <class Visit>
    void forEachRoot(Visit visit) const {
        for (const auto& root : roots_)
            visit(*root);
    }

private:
    static void endLifetimes(SceneObject& object);

    Engine& engine_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> deadObjects_;
    std::vector<std::unique_ptr<Behaviour>> deadBehaviours_;
};

}  // namespace engine
