/*
 * Reads and sets the Clock of the current engine, and keeps no state of its own.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace engine {

double Time::time() {
    return Engine::current().clock().gameTime;
}
double Time::realtimeSinceStartup() {
    return Engine::current().clock().realTime;
}

float Time::deltaTime() {
    const Clock& clock = Engine::current().clock();
    // Code called from both update and fixedUpdate thus gets the step that applies: 0.02 inside a
    // fixed step, the scaled frame time elsewhere.
    return clock.inFixedStep ? Clock::fixedStep : clock.frameTime;
}

float Time::unscaledDeltaTime() {
    return Engine::current().clock().liveFrameTime;
}
float Time::timeScale() {
    return Engine::current().clock().timeScale;
}

void Time::setTimeScale(float scale) {
    // A negative scale is stored as 0, so -1 freezes game time instead of running it backward.
    Engine::current().clock().timeScale = scale < 0.f ? 0.f : scale;
}

std::uint64_t Time::frameCount() {
    return Engine::current().clock().frameCount;
}

}  // namespace engine
