#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace engine {

class Behaviour;
class SceneObject;

// The timed sequences of the running engine: each runs at once up to its first wait, then
// resumes in the sequence phase of a later frame once its wait is over. A sequence ends with its
// coroutine, when it is stopped, or when its behaviour goes; its coroutine is freed at the end of
// the frame, so a sequence may stop itself (or another) while it runs.
class SequenceScheduler {
public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    void start(Behaviour& owner, Sequence sequence);
    void stop(const Behaviour& owner);
    void stopAllOf(const SceneObject& object);
    // Resumes every sequence whose wait is over; those started meanwhile wait for a later frame.
    void resumeDue(const Clock& clock);
    // Frees the coroutines of the sequences that ended.
    void compact();
    // Frees every coroutine, ended or not.
    void clear();

private:
    struct Running {
        Sequence::Handle handle;
        Ref<Behaviour> owner;
        const SceneObject* object;
        bool ended = false;
    };

    void resume(Running& sequence);
    static bool isDue(const Sequence::promise_type& promise, const Clock& clock, bool throughHold);

    std::vector<Running> running_;
};

}  // namespace engine
