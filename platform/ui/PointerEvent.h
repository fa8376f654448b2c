#pragma once

#include <glm/vec2.hpp>

namespace engine {

// A finger (pointer id 0, 1, ...) or the mouse (kMousePointerId) on the screen.
struct PointerEvent {
    static constexpr int kMousePointerId = -1;

    int pointerId = 0;
    glm::vec2 position{0.f};       // screen pixels, origin bottom-left, y up
    glm::vec2 pressPosition{0.f};  // where this pointer went down
    glm::vec2 delta{0.f};          // moved since the previous event of this pointer
};

}  // namespace engine
