#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;
struct ClassInfo;

// The hooks a behaviour class overrides; the frame loop visits a behaviour only in the phases
// whose hook it defines.
enum HookBit : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
};

// A scripted component of a scene object. Hooks, in the order a behaviour meets them:
//   awake        on creation; for an inactive object, when it is first activated. Runs also for
//                a disabled behaviour.
//   onEnable     each time it becomes enabled on an active object
//   start        once, before its first frame, and only once it is enabled
//   fixedUpdate  every fixed step; update every frame; lateUpdate after every update of the frame
//   onTriggerEnter / onTriggerStay / onTriggerExit   with the other collider, from the physics
//   onDisable    each time it stops being enabled on an active object
//   onDestroy    when it or its object is destroyed (only if it was awake)
// Derived classes declare the hooks they override public, so the hook mask can see them.
class Behaviour {
public:
    Behaviour() = default;
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    template <class T>
    T* getComponent() const;

    // Starts a timed sequence; it runs at once up to its first wait. A sequence cannot start on
    // an inactive object (it would end at once): it is dropped with a warning.
    void startSequence(Sequence sequence);
    void stopAllSequences();

    // Scheduled operations: a registered operation of this behaviour run by name after `delay`
    // seconds of game time, once or every `period` seconds.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float period);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;

    // Whether this behaviour's game-time waits and scheduled operations go on in the hold (see
    // Clock). Only a service the game does not see does so, as the ad manager, whose retries and
    // waits are its own and not the player's.
    virtual bool countsTimeThroughHold() const { return false; }

    const ClassInfo* classInfo() const;
    std::uint32_t hookMask() const { return hookMask_; }
    bool isDestroyed() const { return !lifetime_.alive(); }
    const Lifetime& lifetime() const { return lifetime_; }

private:
    friend class Engine;
    friend class SceneTree;
    friend class SceneObject;

    // The one place each hook transition happens; every path (activation, enabling, adding,
    // destroying) goes through these, so a hook never runs twice or out of turn.
    void wake();
    void enableIfLive();
    void disableIfEnabled();
    void endLifetime();

    template <class T, class... Args>
    friend std::unique_ptr<T> makeBehaviour(Args&&... args);

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledHooked_ = false;  // onEnable ran and onDisable has not yet
    std::uint32_t hookMask_ = 0;
    const std::type_info* type_ = nullptr;
    Lifetime lifetime_;
};

template <class T>
constexpr std::uint32_t hookMaskOf() {
    std::uint32_t mask = 0;
    if (!std::is_same_v<decltype(&T::update), decltype(&Behaviour::update)>) mask |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::lateUpdate), decltype(&Behaviour::lateUpdate)>)
        mask |= kHookLateUpdate;
    if (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Behaviour::fixedUpdate)>)
        mask |= kHookFixedUpdate;
    return mask;
}

// Every behaviour is made through here, so its hook mask and class are always known.
template <class T, class... Args>
std::unique_ptr<T> makeBehaviour(Args&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
    behaviour->hookMask_ = hookMaskOf<T>();
    behaviour->type_ = &typeid(T);
    return behaviour;
}

}  // namespace engine
