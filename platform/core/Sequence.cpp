/*
 * Records, at the moment a sequence suspends, which clock its wait runs on and when it ends, so
 * the scheduler can later decide from the promise whether to resume it.
 */
#include "platform/core/Sequence.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
    // Game code does not throw; a sequence that does is a bug worth stopping for.
    Log::error("a timed sequence threw an exception");
    std::terminate();
}

void SequenceWait::await_suspend(Sequence::Handle handle) const {
    auto& promise = handle.promise();
    const Clock& clock = Engine::current().clock();
    promise.waitKind = kind;
    // A resume is refused within this same frame, so even wait(0) lasts until a later one.
    promise.suspendedInFrame = clock.frameCount;
    switch (kind) {
        case Sequence::WaitKind::GameTime:
            promise.waitUntil = clock.gameTime + seconds;
            // Both ends are stored because the choice between them is made only when the wait is
            // tested. At game time 10 and service time 12, wait(2) ends at 12 and 14.
            promise.serviceUntil = clock.serviceTime + seconds;
            break;
        case Sequence::WaitKind::RealTime:
            promise.waitUntil = clock.realTime + seconds;
            break;
        default:
            promise.waitUntil = 0.0;
            break;
    }
}

}  // namespace engine
