#pragma once

#include <cstdint>

namespace engine {

// The clocks of the game loop. Game time is scaled by the time scale (0 freezes it); real time
// is not. Headless, real time advances by the fixed frame step, so a run is deterministic.
struct Clock {
    double gameTime = 0.0;
    double realTime = 0.0;
    float frameTime = 0.f;      // scaled seconds since the previous frame
    float realFrameTime = 0.f;  // unscaled seconds since the previous frame
    float timeScale = 1.f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;

    static constexpr float fixedStep = 0.02f;
    // The longest a frame may last: a stalled frame (a window dragged, a debugger) counts as
    // this long, so no countdown or sequence jumps by seconds.
    static constexpr double maxFrameTime = 1.0 / 3.0;
};

// Whether a clock at `now` has reached `at`, allowing for the rounding of its float steps.
inline bool hasReached(double now, double at) {
    return now + 1e-6 >= at;
}

// What behaviours read: the clocks of the running engine.
struct Time {
    static double time();
    static double realtimeSinceStartup();
    // Inside a fixed step this is the fixed step, as the physics step is what passed.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static std::uint64_t frameCount();
};

}  // namespace engine
