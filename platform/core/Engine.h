#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/OperationScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneTree.h"
#include "platform/core/Sequence.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/System.h"
#include "platform/core/Time.h"

namespace engine {

struct OpInfo;

struct EngineConfig {
    std::filesystem::path contentDir = GRAVELIGHT_CONTENT_DIR;
};

// The running game: its scene tree (SceneTree), timed sequences (SequenceScheduler), scheduled
// operations and delayed destroys (OperationScheduler), the clocks, the systems, and the frame
// loop that drives them all in the order System.h declares. It runs in the current context (the
// log, the application, the screen, the assets and the active store), or in one of its own when
// there is none, so dropping an engine made alone drops all of that with it. One engine is
// current at a time; behaviours reach it through the free functions below.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    // --- objects
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Puts a built (dormant) object into the running scene, under `parent` or at the root.
    SceneObject& attach(std::unique_ptr<SceneObject> object, SceneObject* parent = nullptr) {
        return tree_.attach(std::move(object), parent);
    }
    void destroy(SceneObject& object) { tree_.destroy(object); }
    void destroy(SceneObject& object, float delaySeconds);
    void destroy(Behaviour& behaviour) { tree_.destroy(behaviour); }
    // A deep copy of `original` and its subtree; references inside it point inside the copy.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
        return tree_.instantiate(original, parent);
    }
    // Keeps the object's whole root across scene loads.
    void keepAcrossLoads(SceneObject& object) { tree_.keepAcrossLoads(object); }
    bool isKeptAcrossLoads(const SceneObject& object) const {
        return tree_.isKeptAcrossLoads(object);
    }
    SceneObject* find(std::string_view path) const { return tree_.find(path); }
    std::vector<SceneObject*> roots() const { return tree_.roots(); }
    // The same roots without a copy, for a walk that runs every frame (the renderer's).
    const std::vector<std::unique_ptr<SceneObject>>& rootObjects() const {
        return tree_.rootObjects();
    }
    std::vector<SceneObject*> keptObjects() const { return tree_.keptObjects(); }

    // --- scenes
    // Loads content/scenes/NAME.json now; on a bad file logs one error and keeps the scene.
    bool loadSceneNow(std::string_view name);
    // Takes effect after the current frame.
    void loadScene(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    std::filesystem::path scenePath(std::string_view name) const;
    std::filesystem::path prefabPath(std::string_view name) const;
    const std::filesystem::path& contentDir() const { return config_.contentDir; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- the loop
    void tick(double realSeconds);
    // The hold (see Clock): while the application is in the background, or while something
    // covers the whole game (a full-screen ad, the panel that awaits one), a frame passes no game
    // time. `by` names the cover, so raising one twice or lowering one that is not up is
    // harmless. A change takes effect from the next frame on.
    void setCovered(const void* by, bool covered);
    bool isHeld() const;
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // Adds a system in the place its kind declares (see SystemOrder), whenever it is added.
    template <OrderedSystem S, class... Args>
    S& addSystem(Args&&... args) {
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& added = *system;
        insertSystem(std::move(system), S::order);
        systemsByType_[typeid(S)] = &added;
        return added;
    }
    // The system of this kind, added on first use: a module's system needs no installing.
    template <class S>
    S& ensureSystem() {
        if (S* existing = system<S>()) return *existing;
        return addSystem<S>();
    }
    template <class S>
    S* system() const {
        auto found = systemsByType_.find(typeid(S));
        return found == systemsByType_.end() ? nullptr : static_cast<S*>(found->second);
    }

    // --- used by behaviours
    void startSequence(Behaviour& owner, Sequence sequence) {
        sequences_.start(owner, std::move(sequence));
    }
    void stopSequences(const Behaviour& owner) { sequences_.stop(owner); }
    void stopSequencesOf(const SceneObject& object) { sequences_.stopAllOf(object); }
    void schedule(Behaviour& owner, const OpInfo& operation, float delay, float period,
                  bool repeating);
    void cancelScheduled(const Behaviour& owner, std::string_view operation) {
        operations_.cancel(owner, operation);
    }
    bool isScheduled(const Behaviour& owner, std::string_view operation) const {
        return operations_.isScheduled(owner, operation);
    }
    void queueStart(Behaviour& behaviour);
    // Runs the start hook of every behaviour enabled since the last pass. Systems call it before
    // they reach behaviours (a tap, a trigger), so nothing but creation and enabling ever runs
    // before a behaviour's start.
    void startPending();
    void markOrderDirty() { orderDirty_ = true; }

private:
    friend class SceneObject;

    // First, so it goes last: the objects' last hooks may still log or write preferences.
    ContextUse context_;

    struct PlacedSystem {
        std::unique_ptr<System> system;
        SystemOrder order;
    };

    void advanceClocks(double realSeconds);
    void runFixedSteps();
    void runHook(std::vector<Behaviour*>& list, void (Behaviour::*hook)());
    void performSceneLoad();
    void rebuildOrder();
    void collectOrder(SceneObject& object);
    std::unique_ptr<SceneObject> detach(SceneObject& object) { return tree_.detach(object); }
    void insertSystem(std::unique_ptr<System> system, SystemOrder order);
    void runSystems(void (System::*hook)());

    EngineConfig config_;
    Clock clock_;
    double fixedAccumulator_ = 0.0;
    SceneTree tree_;

    // Scene order: objects depth first from the roots, components in their order. Every phase of
    // the frame visits behaviours in this order; it is rebuilt when the hierarchy changes.
    bool orderDirty_ = true;
    std::vector<Behaviour*> updateOrder_;
    std::vector<Behaviour*> lateOrder_;
    std::vector<Behaviour*> fixedOrder_;
    std::vector<Ref<Behaviour>> pendingStarts_;

    SequenceScheduler sequences_;
    OperationScheduler operations_;
    std::vector<const void*> covers_;

    std::string activeScene_;
    std::string requestedScene_;
    bool sceneRequested_ = false;
    bool quitRequested_ = false;

    std::vector<PlacedSystem> systems_;  // in SystemOrder, each kind in the order it came
    std::unordered_map<std::type_index, System*> systemsByType_;
    Engine* previous_ = nullptr;
};

// What behaviours call.
inline void loadScene(std::string_view name) {
    Engine::current().loadScene(name);
}
inline const std::string& activeSceneName() {
    return Engine::current().activeSceneName();
}
inline void quitApplication() {
    Engine::current().quit();
}
inline void destroy(SceneObject& object) {
    Engine::current().destroy(object);
}
inline void destroy(SceneObject& object, float delay) {
    Engine::current().destroy(object, delay);
}
inline SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
    return Engine::current().instantiate(original, parent);
}
inline void keepAcrossLoads(SceneObject& object) {
    Engine::current().keepAcrossLoads(object);
}
inline SceneObject* findObject(std::string_view path) {
    return Engine::current().find(path);
}

}  // namespace engine
