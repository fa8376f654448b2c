#pragma once

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

// Frames of the player walking forward at full deflection of the joystick while a finger on the
// look area (the right half of the 1280 x 720 screen) drags a pixel sideways each frame: it turns
// two degrees a frame and walks a circle about three units across, however long the run.
inline void walkCircles(benchmark::State& state, engine::Engine& engine) {
    engine::InputSystem& input = engine::InputSystem::current();
    input.setAxis("Vertical", 1.f);
    glm::vec2 finger{960.f, 360.f};
    input.touchDown(0, finger);
    for (auto _ : state) {
        finger.x += 1.f;
        input.touchMove(0, finger);
        engine.tick(1.0 / 60.0);
    }
}
