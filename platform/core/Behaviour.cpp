/*
 * Moves a behaviour through its hooks and passes its sequences and scheduled operations to the
 * owner's engine. The flags awoken_, enabledHooked_ and the lifetime record which hooks have run,
 * so the transition methods can be called repeatedly without running a hook twice. Without an
 * owner or an engine, scheduling and sequence calls do nothing.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace engine {

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is kept even when no hook may run yet; enableIfLive reads it once the object is
    // active.
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (enabled) {
        enableIfLive();
    } else {
        disableIfEnabled();
    }
}

void Behaviour::wake() {
    if (awoken_ || isDestroyed()) return;
    // Set before the hook, so a nested wake() from inside awake() returns at once.
    awoken_ = true;
    awake();
}

void Behaviour::enableIfLive() {
    if (enabledHooked_ || !isActiveAndEnabled()) return;
    enabledHooked_ = true;
    onEnable();
    // start() is queued with the engine, not run here, and a behaviour that has already started is
    // not queued again.
    if (!started_ && owner_->engine()) owner_->engine()->queueStart(*this);
}

void Behaviour::disableIfEnabled() {
    if (!enabledHooked_) return;
    enabledHooked_ = false;
    onDisable();
}

void Behaviour::endLifetime() {
    if (isDestroyed()) return;
    // onDisable comes before onDestroy, and the lifetime ends last, so isDestroyed() is still
    // false inside both hooks.
    disableIfEnabled();
    if (awoken_) onDestroy();
    lifetime_.end();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !isDestroyed();
}

Transform& Behaviour::transform() const {
    return owner_->transform();
}

void Behaviour::startSequence(Sequence sequence) {
    if (!owner_ || !owner_->engine()) return;
    owner_->engine()->startSequence(*this, std::move(sequence));
}

void Behaviour::stopAllSequences() {
    if (owner_ && owner_->engine()) owner_->engine()->stopSequences(*this);
}

const ClassInfo* Behaviour::classInfo() const {
    return type_ ? Registry::global().find(*type_) : nullptr;
}

void Behaviour::invoke(std::string_view operation, float delay) {
    invokeRepeating(operation, delay, 0.f);
}

void Behaviour::invokeRepeating(std::string_view operation, float delay, float period) {
    const ClassInfo* info = classInfo();
    const OpInfo* op = info ? info->op(operation) : nullptr;
    // An operation that takes an argument is refused, since a schedule has none to give it.
    if (!op || op->arg != ArgType::None) {
        Log::error("cannot schedule " + std::string(operation) + " on " +
                   (owner_ ? owner_->path() : std::string("?")) +
                   ": no such operation without an argument");
        return;
    }
    if (owner_ && owner_->engine()) {
        // A period of 0, as invoke() passes, means run once; 0.5 repeats.
        owner_->engine()->schedule(*this, *op, delay, period, period > 0.f);
    }
}

void Behaviour::cancelInvoke(std::string_view operation) {
    if (owner_ && owner_->engine()) owner_->engine()->cancelScheduled(*this, operation);
}

void Behaviour::cancelInvoke() {
    cancelInvoke("");
}

bool Behaviour::isInvoking(std::string_view operation) const {
    return owner_ && owner_->engine() && owner_->engine()->isScheduled(*this, operation);
}

}  // namespace engine
