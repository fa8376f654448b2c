#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace engine {

class Behaviour;
class SceneObject;
struct OpInfo;

// What is due at a time of game time: registered operations run by name (once, or every period)
// and objects destroyed after a delay. The engine asks for what is due in its sequence phase.
// The operations of a behaviour that counts time through the hold count service time instead.
class OperationScheduler {
public:
    void schedule(Behaviour& owner, const OpInfo& operation, const Clock& clock, float delay,
                  float period, bool repeating);
    // Every scheduled run of `operation` of `owner`; of all its operations when it is empty.
    void cancel(const Behaviour& owner, std::string_view operation);
    bool isScheduled(const Behaviour& owner, std::string_view operation) const;
    // Runs the operations due by the clock; a repeating one is due again a period later.
    void runDue(const Clock& clock);

    void destroyLater(SceneObject& object, double due);
    // The objects whose delay is over at `now`, taken off the list.
    std::vector<Ref<SceneObject>> takeDueDestroys(double now);

private:
    struct ScheduledOperation {
        Ref<Behaviour> owner;
        const OpInfo* operation;
        double due;
        float period;
        bool repeating;
        bool throughHold;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double due;
    };

    std::vector<ScheduledOperation> scheduled_;
    std::vector<DelayedDestroy> delayedDestroys_;
};

}  // namespace engine
