#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"

namespace engine {
namespace {

// More fixed steps than this in one frame means the frame took far too long; the rest of the
// backlog is dropped so a stall cannot snowball into ever longer frames.
constexpr int kMaxFixedStepsPerFrame = 16;

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), tree_(*this), previous_(context_.context().runningEngine()) {
    context_.context().setRunningEngine(this);
}

Engine::~Engine() {
    sequences_.clear();
    // An onDestroy hook may make a new root; it goes too.
    while (!tree_.empty())
        tree_.destroyRootsWhere([](const SceneObject&) { return true; });
    tree_.bury();
    systems_.clear();
    context_.context().setRunningEngine(previous_);
}

Engine& Engine::current() {
    Engine* running = currentOrNull();
    assert(running && "no engine is running");
    return *running;
}

Engine* Engine::currentOrNull() {
    const Context* context = Context::currentOrNull();
    return context ? context->runningEngine() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    return attach(std::make_unique<SceneObject>(std::move(name)), parent);
}

void Engine::destroy(SceneObject& object, float delaySeconds) {
    if (delaySeconds <= 0.f) {
        destroy(object);
        return;
    }
    operations_.destroyLater(object, clock_.gameTime + delaySeconds);
}

// ---------------------------------------------------------------------------------------------
// Scenes

std::filesystem::path Engine::scenePath(std::string_view name) const {
    return config_.contentDir / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path Engine::prefabPath(std::string_view name) const {
    return config_.contentDir / "prefabs" / (std::string(name) + ".json");
}

void Engine::loadScene(std::string_view name) {
    requestedScene_ = name;
    sceneRequested_ = true;
}

bool Engine::loadSceneNow(std::string_view name) {
    std::vector<std::unique_ptr<SceneObject>> built;
    try {
        built = SceneFile::buildScene(name, *this);
    } catch (const SceneError& error) {
        Log::error(std::string("cannot load scene \"") + std::string(name) + "\": " + error.what());
        return false;
    }
    tree_.destroyRootsWhere([](const SceneObject& root) { return !root.keptAcrossLoads_; });
    activeScene_ = name;
    for (auto& root : built)
        attach(std::move(root));
    runSystems(&System::sceneLoaded);
    return true;
}

void Engine::performSceneLoad() {
    if (!sceneRequested_) return;
    sceneRequested_ = false;
    loadSceneNow(requestedScene_);
}

// ---------------------------------------------------------------------------------------------
// The frame

// One frame, in the order System.h declares. Within a phase behaviours run in scene order. A
// behaviour gets its start hook before any other hook, so starts also run before each later
// phase for behaviours enabled meanwhile.
void Engine::tick(double realSeconds) {
    context_.context().setRunningEngine(this);
    advanceClocks(std::clamp(realSeconds, 0.0, Clock::maxFrameTime));

    runSystems(&System::input);
    startPending();
    runFixedSteps();
    startPending();
    runHook(updateOrder_, &Behaviour::update);
    runSystems(&System::update);
    sequences_.resumeDue(clock_);
    operations_.runDue(clock_);
    for (Ref<SceneObject>& object : operations_.takeDueDestroys(clock_.gameTime)) {
        if (object) destroy(*object);
    }
    startPending();
    runHook(lateOrder_, &Behaviour::lateUpdate);
    runSystems(&System::animate);
    runSystems(&System::playAudio);
    runSystems(&System::render);

    performSceneLoad();
    sequences_.compact();
    tree_.bury();
}

void Engine::advanceClocks(double realSeconds) {
    clock_.held = isHeld();
    const double live = clock_.held ? 0.0 : realSeconds;
    clock_.realFrameTime = static_cast<float>(realSeconds);
    clock_.realTime += realSeconds;
    clock_.liveFrameTime = static_cast<float>(live);
    clock_.liveTime += live;
    clock_.serviceTime += realSeconds * clock_.timeScale;
    clock_.frameTime = static_cast<float>(live * clock_.timeScale);
    clock_.gameTime += clock_.frameTime;
    ++clock_.frameCount;
}

void Engine::setCovered(const void* by, bool covered) {
    const auto found = std::find(covers_.begin(), covers_.end(), by);
    if (covered && found == covers_.end()) covers_.push_back(by);
    if (!covered && found != covers_.end()) covers_.erase(found);
}

bool Engine::isHeld() const {
    return Application::isPaused() || !covers_.empty();
}

void Engine::runFixedSteps() {
    fixedAccumulator_ += clock_.frameTime;
    int steps = 0;
    while (fixedAccumulator_ + 1e-7 >= Clock::fixedStep) {
        fixedAccumulator_ -= Clock::fixedStep;
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        clock_.inFixedStep = true;
        startPending();
        runHook(fixedOrder_, &Behaviour::fixedUpdate);
        runSystems(&System::fixedStep);
        clock_.inFixedStep = false;
    }
}

void Engine::queueStart(Behaviour& behaviour) {
    pendingStarts_.emplace_back(&behaviour);
}

void Engine::startPending() {
    // A start hook may enable more behaviours; they join the same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Behaviour* behaviour = pendingStarts_[i].get();
        if (!behaviour || behaviour->started_ || !behaviour->isActiveAndEnabled()) continue;
        behaviour->started_ = true;
        behaviour->start();
    }
    pendingStarts_.clear();
}

void Engine::runHook(std::vector<Behaviour*>& list, void (Behaviour::*hook)()) {
    if (orderDirty_) rebuildOrder();
    // Behaviours added during the phase wait for the next one; destroyed ones stay in memory
    // until the end of the frame and are skipped here.
    for (Behaviour* behaviour : list) {
        if (behaviour->started_ && behaviour->enabled_ && behaviour->owner_->activeInHierarchy_ &&
            !behaviour->isDestroyed()) {
            (behaviour->*hook)();
        }
    }
}

void Engine::rebuildOrder() {
    updateOrder_.clear();
    lateOrder_.clear();
    fixedOrder_.clear();
    tree_.forEachRoot([this](SceneObject& root) { collectOrder(root); });
    orderDirty_ = false;
}

void Engine::collectOrder(SceneObject& object) {
    if (object.isDestroyed()) return;
    for (const auto& component : object.components_) {
        Behaviour* behaviour = component.get();
        if (behaviour->isDestroyed()) continue;
        if (behaviour->hookMask_ & kHookUpdate) updateOrder_.push_back(behaviour);
        if (behaviour->hookMask_ & kHookLateUpdate) lateOrder_.push_back(behaviour);
        if (behaviour->hookMask_ & kHookFixedUpdate) fixedOrder_.push_back(behaviour);
    }
    for (const auto& child : object.children_)
        collectOrder(*child);
}

// ---------------------------------------------------------------------------------------------
// Timed sequences and scheduled operations

void Engine::schedule(Behaviour& owner, const OpInfo& operation, float delay, float period,
                      bool repeating) {
    operations_.schedule(owner, operation, clock_, std::max(delay, 0.f), period, repeating);
}

// ---------------------------------------------------------------------------------------------
// Systems

void Engine::insertSystem(std::unique_ptr<System> system, SystemOrder order) {
    auto place = std::upper_bound(systems_.begin(), systems_.end(), order,
                                  [](SystemOrder o, const PlacedSystem& p) { return o < p.order; });
    systems_.insert(place, {std::move(system), order});
}

void Engine::runSystems(void (System::*hook)()) {
    // A hook may add a system (a first collider made by a tap): it joins in its declared place,
    // which only ever moves the systems after it, so the one just run is found again further on
    // and a newcomer placed later still runs in this phase.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        System* running = systems_[i].system.get();
        (running->*hook)();
        while (systems_[i].system.get() != running)
            ++i;
    }
}

}  // namespace engine
