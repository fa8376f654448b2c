/*
 * Owns the coroutines of started sequences and resumes them over the frames. A start takes the
 * handle out of the Sequence and runs it to its first wait; after that, each pass tests the
 * promise of an entry against the clocks. Finishing or stopping only marks an entry as ended, and
 * compact destroys the coroutine and erases the entry, so it must be called while none of them is
 * executing.
 */
#include "platform/core/SequenceScheduler.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace engine {

SequenceScheduler::~SequenceScheduler() {
    clear();
}

void SequenceScheduler::clear() {
    for (Running& sequence : running_)
        sequence.handle.destroy();
    running_.clear();
}

void SequenceScheduler::start(Behaviour& owner, Sequence sequence) {
    Sequence::Handle handle = sequence.release();
    if (!handle) return;
    if (!owner.object().activeInHierarchy() || owner.isDestroyed()) {
        Log::warning("a timed sequence cannot start on inactive object " + owner.object().path());
        // After release() the Sequence no longer frees the coroutine, so this early exit has to.
        handle.destroy();
        return;
    }
    running_.push_back({handle, &owner, &owner.object()});
    resume(running_.back());
}

void SequenceScheduler::resume(Running& sequence) {
    // The entry may move while the coroutine runs (it can start other sequences), so keep the
    // handle, and find the entry again afterwards by it.
    Sequence::Handle handle = sequence.handle;
    handle.resume();
    // final_suspend suspends, so a finished coroutine still exists here and done() may be asked.
    if (handle.done()) {
        for (Running& entry : running_) {
            if (entry.handle == handle) entry.ended = true;
        }
    }
}

bool SequenceScheduler::isDue(const Sequence::promise_type& promise, const Clock& clock,
                              bool throughHold) {
    // A sequence that suspended in frame 7 can resume in frame 8 at the earliest.
    if (promise.suspendedInFrame >= clock.frameCount) return false;
    switch (promise.waitKind) {
        case Sequence::WaitKind::GameTime:
            return throughHold ? hasReached(clock.serviceTime, promise.serviceUntil)
                               : hasReached(clock.gameTime, promise.waitUntil);
        case Sequence::WaitKind::RealTime:
            return hasReached(clock.realTime, promise.waitUntil);
        case Sequence::WaitKind::Frame:
        case Sequence::WaitKind::None:
            return true;
    }
    return true;
}

void SequenceScheduler::resumeDue(const Clock& clock) {
    // The count is fixed first and entries are reached by index, because a resumed coroutine may
    // start others and make the vector reallocate. With 3 entries at the start, one added during
    // the loop lands at index 3 and is not visited in this pass.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (running_[i].ended || !running_[i].owner) continue;
        const bool throughHold = running_[i].owner->countsTimeThroughHold();
        if (isDue(running_[i].handle.promise(), clock, throughHold)) resume(running_[i]);
    }
}

void SequenceScheduler::stop(const Behaviour& owner) {
    for (Running& sequence : running_) {
        if (sequence.owner.get() == &owner) sequence.ended = true;
    }
}

void SequenceScheduler::stopAllOf(const SceneObject& object) {
    for (Running& sequence : running_) {
        // The object pointer is only compared, never dereferenced, so it does no harm if the
        // object is already gone.
        if (sequence.object == &object) sequence.ended = true;
    }
}

void SequenceScheduler::compact() {
    std::erase_if(running_, [](Running& sequence) {
        // An entry also goes when its owner reference has become empty, even if nothing marked it
        // ended.
        if (!sequence.ended && sequence.owner) return false;
        sequence.handle.destroy();
        return true;
    });
}

}  // namespace engine
