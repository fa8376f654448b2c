#pragma once

#include <cstdint>

namespace engine {

// The clocks of the game loop. Game time is scaled by the time scale (0 freezes it); real time
// is not. Headless, real time advances by the fixed frame step, so a run is deterministic.
//
// The hold stops the game as a phone stops it in the background and under a full-screen ad: a
// held frame passes no game time and no live time, only real time. It sits on top of the time
// scale, which it never writes, so a game paused before the hold is paused after it. What counts
// for the ad manager and the ads SDK (real time, and its own scaled service time) runs on.
struct Clock {
    double gameTime = 0.0;
    double realTime = 0.0;
    // Real time the game was on the screen: the clock of the audio and of tweens that ignore the
    // time scale, which stand still in the hold like the rest of the game.
    double liveTime = 0.0;
    // Scaled time that the hold does not stop: what the services that count through it (the ad
    // manager's retries and waits) count.
    double serviceTime = 0.0;
    float frameTime = 0.f;      // scaled seconds since the previous frame; 0 while held
    float realFrameTime = 0.f;  // unscaled seconds since the previous frame
    float liveFrameTime = 0.f;  // unscaled seconds since the previous frame; 0 while held
    float timeScale = 1.f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    bool held = false;  // this frame is held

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
    // Unscaled, so it runs on at time scale 0; 0 in a held frame.
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static std::uint64_t frameCount();
};

}  // namespace engine
