#include "platform/window/WindowEvents.h"

// What the desktop's events and the browser's share: where a pointer is on the screen and which
// number a finger goes by.

namespace engine {

glm::vec2 WindowEvents::pointAt(float x, float y) const {
    const glm::vec2 scale = size_ / windowSize_;
    return {x * scale.x, size_.y - y * scale.y};
}

int WindowEvents::fingerFor(std::int64_t finger) {
    auto found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    auto taken = [this](int id) {
        for (const auto& [other, otherId] : fingers_) {
            if (otherId == id) return true;
        }
        return false;
    };
    int id = 1;
    while (taken(id))
        ++id;
    fingers_.emplace(finger, id);
    return id;
}

void WindowEvents::fingerLifted(std::int64_t finger) {
    fingers_.erase(finger);
}

}  // namespace engine
