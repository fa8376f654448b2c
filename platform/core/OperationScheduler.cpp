/*
 * Keeps operations to call and objects to destroy in two lists and works them off when asked with
 * the current time. Cancelling only marks an entry; runDue removes marked entries after its pass,
 * so an operation may cancel others while it runs.
 */
#include "platform/core/OperationScheduler.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/OpArg.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace engine {
namespace {

bool matches(const OpInfo& info, std::string_view operation) {
    return operation.empty() || info.name == operation;
}

}  // namespace

void OperationScheduler::schedule(Behaviour& owner, const OpInfo& operation, const Clock& clock,
                                  float delay, float period, bool repeating) {
    const bool throughHold = owner.countsTimeThroughHold();
    const double now = throughHold ? clock.serviceTime : clock.gameTime;
    // A repeating request without a positive period runs once, since its due time would never move
    // on. The operation is kept by address and must outlive the entry.
    scheduled_.push_back(
        {&owner, &operation, now + delay, period, repeating && period > 0.f, throughHold});
}

void OperationScheduler::cancel(const Behaviour& owner, std::string_view operation) {
    for (ScheduledOperation& entry : scheduled_) {
        if (entry.owner.get() == &owner && matches(*entry.operation, operation))
            entry.cancelled = true;
    }
}

bool OperationScheduler::isScheduled(const Behaviour& owner, std::string_view operation) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const ScheduledOperation& e) {
        return !e.cancelled && e.owner.get() == &owner && matches(*e.operation, operation);
    });
}

void OperationScheduler::runDue(const Clock& clock) {
    // Operations scheduled by these calls wait for a later pass.
    const std::size_t count = scheduled_.size();
    // By index, since a call may schedule more and move the vector's storage.
    for (std::size_t i = 0; i < count; ++i) {
        const double now = scheduled_[i].throughHold ? clock.serviceTime : clock.gameTime;
        if (scheduled_[i].cancelled || !hasReached(now, scheduled_[i].due)) continue;
        Behaviour* owner = scheduled_[i].owner.get();
        if (!owner) continue;
        if (scheduled_[i].repeating) {
            // Counted from the last due time, so lateness does not add up. Due at 1.0 with period
            // 0.5 and the clock at 2.2, it runs once and is due at 1.5, in the next pass.
            scheduled_[i].due += scheduled_[i].period;
        } else {
            // Marked before the call, so the operation can schedule itself again.
            scheduled_[i].cancelled = true;
        }
        const OpInfo* operation = scheduled_[i].operation;
        operation->call(*owner, OpArg{});
    }
    std::erase_if(scheduled_, [](const ScheduledOperation& e) { return e.cancelled || !e.owner; });
}

void OperationScheduler::destroyLater(SceneObject& object, double due) {
    delayedDestroys_.push_back({&object, due});
}

std::vector<Ref<SceneObject>> OperationScheduler::takeDueDestroys(double now) {
    std::vector<Ref<SceneObject>> dueNow;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
        // The object is already gone, so its entry is dropped unreported.
        if (!entry.object) return true;
        if (!hasReached(now, entry.due)) return false;
        dueNow.push_back(entry.object);
        return true;
    });
    return dueNow;
}

}  // namespace engine
