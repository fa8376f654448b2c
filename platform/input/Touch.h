#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as the current frame sees it.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};       // screen pixels, origin bottom-left, y up
    glm::vec2 deltaPosition{0.f};  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
