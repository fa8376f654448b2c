#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"

namespace engine {
namespace {

Engine* currentEngine = nullptr;

// More fixed steps than this in one frame means the frame took far too long; the rest of the
// backlog is dropped so a stall cannot snowball into ever longer frames.
constexpr int kMaxFixedStepsPerFrame = 16;

}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), previous_(currentEngine) {
    currentEngine = this;
}

Engine::~Engine() {
    for (RunningSequence& sequence : sequences_)
        sequence.handle.destroy();
    sequences_.clear();
    // An onDestroy hook may make a new root; it goes too.
    while (!roots_.empty())
        destroyRootsWhere([](const SceneObject&) { return true; });
    deadObjects_.clear();
    deadBehaviours_.clear();
    systems_.clear();
    currentEngine = previous_;
}

Engine& Engine::current() {
    assert(currentEngine && "no engine is running");
    return *currentEngine;
}

Engine* Engine::currentOrNull() {
    return currentEngine;
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    return attach(std::make_unique<SceneObject>(std::move(name)), parent);
}

SceneObject& Engine::attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject& attached = *object;
    object->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    attached.attachTo(*this);
    orderDirty_ = true;
    attached.refreshActiveInHierarchy();
    return attached;
}

void Engine::endLifetimes(SceneObject& object) {
    // Hooks first, for the whole subtree, while every object is still intact.
    std::vector<Behaviour*> components;
    for (auto& component : object.components_)
        components.push_back(component.get());
    for (Behaviour* behaviour : components)
        behaviour->endLifetime();
    object.activeInHierarchy_ = false;
    object.lifetime_.end();
    std::vector<SceneObject*> children;
    for (auto& child : object.children_)
        children.push_back(child.get());
    for (SceneObject* child : children) {
        if (!child->isDestroyed()) endLifetimes(*child);
    }
}

std::unique_ptr<SceneObject> Engine::detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    // From the back: what goes soonest is mostly what came last (shots, effects, copies).
    auto found = std::find_if(siblings.rbegin(), siblings.rend(),
                              [&](const auto& sibling) { return sibling.get() == &object; });
    if (found == siblings.rend()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*found);
    siblings.erase(std::next(found).base());
    orderDirty_ = true;
    return owned;
}

// Many roots go at once on a scene load: their lifetimes end one by one, then the roots are
// taken out in one pass, so a scene of a million roots unloads in linear time.
void Engine::destroyRootsWhere(const std::function<bool(const SceneObject&)>& leaves) {
    std::vector<SceneObject*> leaving;
    for (const auto& root : roots_) {
        if (!root->isDestroyed() && leaves(*root)) leaving.push_back(root.get());
    }
    // A hook may destroy another of them first (it is then detached already) or add roots.
    for (SceneObject* root : leaving) {
        if (!root->isDestroyed()) endLifetimes(*root);
    }
    for (auto& root : roots_) {
        if (root->isDestroyed()) deadObjects_.push_back(std::move(root));
    }
    std::erase(roots_, nullptr);
    orderDirty_ = true;
}

void Engine::destroy(SceneObject& object) {
    if (object.isDestroyed()) return;
    endLifetimes(object);
    // The memory stays until the end of the frame: a phase may still hold a pointer to it.
    if (auto owned = detach(object)) deadObjects_.push_back(std::move(owned));
}

void Engine::destroy(SceneObject& object, float delaySeconds) {
    if (delaySeconds <= 0.f) {
        destroy(object);
        return;
    }
    delayedDestroys_.push_back({&object, clock_.gameTime + delaySeconds});
}

void Engine::destroy(Behaviour& behaviour) {
    if (behaviour.isDestroyed()) return;
    behaviour.endLifetime();
    auto& components = behaviour.owner_->components_;
    auto found = std::find_if(components.begin(), components.end(),
                              [&](const auto& c) { return c.get() == &behaviour; });
    if (found != components.end()) {
        deadBehaviours_.push_back(std::move(*found));
        components.erase(found);
    }
    orderDirty_ = true;
}

namespace {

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

SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    Remap remap;
    std::vector<std::pair<const Behaviour*, Behaviour*>> pairs;
    std::unique_ptr<SceneObject> copy = copyTree(original, remap, pairs);
    // Settings are copied once every object and behaviour of the copy exists, so references
    // inside the template can be pointed at their copies.
    for (auto& [from, to] : pairs) {
        for (const auto& field : from->classInfo()->fields)
            field.copy(*from, *to, remap);
    }
    if (!parent) {
        copy->transform().setLocalPosition(original.transform().position());
        copy->transform().setLocalRotation(original.transform().rotation());
    }
    return attach(std::move(copy), parent);
}

void Engine::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    root->keptAcrossLoads_ = true;
}

bool Engine::isKeptAcrossLoads(const SceneObject& object) const {
    const SceneObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    return root->keptAcrossLoads_;
}

SceneObject* Engine::find(std::string_view path) const {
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

std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> result;
    for (const auto& root : roots_)
        result.push_back(root.get());
    return result;
}

std::vector<SceneObject*> Engine::keptObjects() const {
    std::vector<SceneObject*> result;
    for (const auto& root : roots_) {
        if (root->keptAcrossLoads_) result.push_back(root.get());
    }
    return result;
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
        built = SceneFile::build(scenePath(name), *this);
    } catch (const SceneError& error) {
        Log::error(std::string("cannot load scene \"") + std::string(name) + "\": " + error.what());
        return false;
    }
    destroyRootsWhere([](const SceneObject& root) { return !root.keptAcrossLoads_; });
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
    currentEngine = this;
    advanceClocks(std::clamp(realSeconds, 0.0, Clock::maxFrameTime));

    runSystems(&System::input);
    startPending();
    runFixedSteps();
    startPending();
    runHook(updateOrder_, &Behaviour::update);
    runSystems(&System::update);
    runDueSequences();
    runScheduledOperations();
    runDelayedDestroys();
    startPending();
    runHook(lateOrder_, &Behaviour::lateUpdate);
    runSystems(&System::animate);
    runSystems(&System::playAudio);
    runSystems(&System::render);

    performSceneLoad();
    compactSequences();
    buryDestroyed();
}

void Engine::advanceClocks(double realSeconds) {
    clock_.realFrameTime = static_cast<float>(realSeconds);
    clock_.realTime += realSeconds;
    clock_.frameTime = static_cast<float>(realSeconds * clock_.timeScale);
    clock_.gameTime += clock_.frameTime;
    ++clock_.frameCount;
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
    for (const auto& root : roots_)
        collectOrder(*root);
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

void Engine::startSequence(Behaviour& owner, Sequence sequence) {
    Sequence::Handle handle = sequence.release();
    if (!handle) return;
    if (!owner.object().activeInHierarchy() || owner.isDestroyed()) {
        Log::warning("a timed sequence cannot start on inactive object " + owner.object().path());
        handle.destroy();
        return;
    }
    sequences_.push_back({handle, &owner, &owner.object()});
    resume(sequences_.back());
}

void Engine::resume(RunningSequence& sequence) {
    // The entry may move while the coroutine runs (it can start other sequences), so keep the
    // handle, and find the entry again afterwards by it.
    Sequence::Handle handle = sequence.handle;
    handle.resume();
    if (handle.done()) {
        for (RunningSequence& entry : sequences_) {
            if (entry.handle == handle) entry.ended = true;
        }
    }
}

void Engine::runDueSequences() {
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (sequences_[i].ended || !sequences_[i].owner) continue;
        const auto& promise = sequences_[i].handle.promise();
        if (promise.suspendedInFrame >= clock_.frameCount) continue;
        bool ready = false;
        switch (promise.waitKind) {
            case Sequence::WaitKind::GameTime:
                ready = due(promise.waitUntil, clock_.gameTime);
                break;
            case Sequence::WaitKind::RealTime:
                ready = due(promise.waitUntil, clock_.realTime);
                break;
            case Sequence::WaitKind::Frame:
            case Sequence::WaitKind::None:
                ready = true;
                break;
        }
        if (ready) resume(sequences_[i]);
    }
}

void Engine::stopSequences(const Behaviour& owner) {
    for (RunningSequence& sequence : sequences_) {
        if (sequence.owner.get() == &owner) sequence.ended = true;
    }
}

void Engine::stopSequencesOf(const SceneObject& object) {
    for (RunningSequence& sequence : sequences_) {
        if (sequence.object == &object) sequence.ended = true;
    }
}

void Engine::compactSequences() {
    std::erase_if(sequences_, [](RunningSequence& sequence) {
        if (!sequence.ended && sequence.owner) return false;
        sequence.handle.destroy();
        return true;
    });
}

void Engine::schedule(Behaviour& owner, const OpInfo& operation, float delay, float period,
                      bool repeating) {
    scheduled_.push_back({&owner, &operation, clock_.gameTime + std::max(delay, 0.f), period,
                          repeating && period > 0.f});
}

void Engine::cancelScheduled(const Behaviour& owner, std::string_view operation) {
    for (ScheduledOperation& entry : scheduled_) {
        if (entry.owner.get() == &owner &&
            (operation.empty() || entry.operation->name == operation)) {
            entry.cancelled = true;
        }
    }
}

bool Engine::isScheduled(const Behaviour& owner, std::string_view operation) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const ScheduledOperation& e) {
        return !e.cancelled && e.owner.get() == &owner &&
               (operation.empty() || e.operation->name == operation);
    });
}

void Engine::runScheduledOperations() {
    const std::size_t count = scheduled_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (scheduled_[i].cancelled || !due(scheduled_[i].due, clock_.gameTime)) continue;
        Behaviour* owner = scheduled_[i].owner.get();
        if (!owner) continue;
        if (scheduled_[i].repeating) {
            scheduled_[i].due += scheduled_[i].period;
        } else {
            scheduled_[i].cancelled = true;
        }
        const OpInfo* operation = scheduled_[i].operation;
        operation->call(*owner, OpArg{});
    }
    std::erase_if(scheduled_, [](const ScheduledOperation& e) { return e.cancelled || !e.owner; });
}

void Engine::runDelayedDestroys() {
    std::vector<Ref<SceneObject>> dueNow;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
        if (!entry.object) return true;
        if (!due(entry.due, clock_.gameTime)) return false;
        dueNow.push_back(entry.object);
        return true;
    });
    for (auto& object : dueNow) {
        if (object) destroy(*object);
    }
}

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

void Engine::buryDestroyed() {
    deadObjects_.clear();
    deadBehaviours_.clear();
}

}  // namespace engine
