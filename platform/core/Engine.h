#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace engine {

struct OpInfo;

// A platform subsystem driven by the frame loop (input, physics, audio, ...).
class System {
public:
    virtual ~System() = default;
    virtual void beginFrame() {}      // before anything else of the frame
    virtual void afterFixedStep() {}  // after the behaviours' fixed steps
    virtual void endFrame() {}        // after the late hooks, before a requested scene load
    virtual void sceneLoaded() {}     // after a new scene's objects were created
};

struct EngineConfig {
    std::filesystem::path contentDir = GRAVELIGHT_CONTENT_DIR;
};

// The running game: the scene's objects, the objects kept across scene loads, the clocks and
// the frame loop. One engine is current at a time; behaviours reach it through the free
// functions below.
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
    SceneObject& attach(std::unique_ptr<SceneObject> object, SceneObject* parent = nullptr);
    void destroy(SceneObject& object);
    void destroy(SceneObject& object, float delaySeconds);
    void destroy(Behaviour& behaviour);
    // A deep copy of `original` and its subtree; references inside it point inside the copy.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Keeps the object's whole root across scene loads.
    void keepAcrossLoads(SceneObject& object);
    bool isKeptAcrossLoads(const SceneObject& object) const;
    SceneObject* find(std::string_view path) const;
    std::vector<SceneObject*> roots() const;
    // The same roots without a copy, for a walk that runs every frame (the renderer's).
    const std::vector<std::unique_ptr<SceneObject>>& rootObjects() const { return roots_; }
    std::vector<SceneObject*> keptObjects() const;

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
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    template <class S, class... Args>
    S& addSystem(Args&&... args) {
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& added = *system;
        systems_.push_back(std::move(system));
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
    void startSequence(Behaviour& owner, Sequence sequence);
    void stopSequences(const Behaviour& owner);
    void stopSequencesOf(const SceneObject& object);
    void schedule(Behaviour& owner, const OpInfo& operation, float delay, float period,
                  bool repeating);
    void cancelScheduled(const Behaviour& owner, std::string_view operation);
    bool isScheduled(const Behaviour& owner, std::string_view operation) const;
    void queueStart(Behaviour& behaviour);
    void markOrderDirty() { orderDirty_ = true; }

private:
    friend class SceneObject;

    struct RunningSequence {
        Sequence::Handle handle;
        Ref<Behaviour> owner;
        const SceneObject* object;
        bool ended = false;
    };
    struct ScheduledOperation {
        Ref<Behaviour> owner;
        const OpInfo* operation;
        double due;
        float period;
        bool repeating;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double due;
    };

    void runFixedSteps();
    void runPendingStarts();
    void runHook(std::vector<Behaviour*>& list, void (Behaviour::*hook)());
    void runDueSequences();
    void resume(RunningSequence& sequence);
    void runScheduledOperations();
    void runDelayedDestroys();
    void performSceneLoad();
    void rebuildOrder();
    void collectOrder(SceneObject& object);
    void endLifetimes(SceneObject& object);
    std::unique_ptr<SceneObject> detach(SceneObject& object);
    void buryDestroyed();
    void forEachSystem(void (System::*hook)());
    void compactSequences();
    bool due(double at, double now) const { return now + 1e-6 >= at; }

    EngineConfig config_;
    Clock clock_;
    double fixedAccumulator_ = 0.0;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> deadObjects_;
    std::vector<std::unique_ptr<Behaviour>> deadBehaviours_;

    // Scene order: objects depth first from the roots, components in their order. Every phase of
    // the frame visits behaviours in this order; it is rebuilt when the hierarchy changes.
    bool orderDirty_ = true;
    std::vector<Behaviour*> updateOrder_;
    std::vector<Behaviour*> lateOrder_;
    std::vector<Behaviour*> fixedOrder_;
    std::vector<Ref<Behaviour>> pendingStarts_;

    std::vector<RunningSequence> sequences_;
    std::vector<ScheduledOperation> scheduled_;
    std::vector<DelayedDestroy> delayedDestroys_;

    std::string activeScene_;
    std::string requestedScene_;
    bool sceneRequested_ = false;
    bool quitRequested_ = false;

    std::vector<std::unique_ptr<System>> systems_;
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
