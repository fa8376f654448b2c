#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

// A timed sequence: a coroutine a behaviour starts, which runs across frames and suspends on
//   co_await wait(seconds)       scaled game time: stands still while the time scale is 0 and
//                                in the hold (a behaviour that counts time through the hold
//                                counts service time instead)
//   co_await waitReal(seconds)   real time: runs on while the game is paused and in the hold
//   co_await nextFrame()         until the next frame
// It runs at once up to its first wait, then resumes in the sequence phase of later frames. It
// ends for good when the object of the behaviour that started it is deactivated or destroyed.
class Sequence {
public:
    enum class WaitKind { None, GameTime, RealTime, Frame };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitUntil = 0.0;
        double serviceUntil = 0.0;  // a game-time wait's end in service time
        std::uint64_t suspendedInFrame = 0;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Sequence(Handle handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // The engine takes over the coroutine when the sequence is started.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct SequenceWait {
    Sequence::WaitKind kind;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};

inline SequenceWait wait(double seconds) {
    return {Sequence::WaitKind::GameTime, seconds};
}
inline SequenceWait waitReal(double seconds) {
    return {Sequence::WaitKind::RealTime, seconds};
}
inline SequenceWait nextFrame() {
    return {Sequence::WaitKind::Frame, 0.0};
}

}  // namespace engine
