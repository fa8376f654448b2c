#pragma once

#include <glm/vec2.hpp>

namespace engine {

// A rectangle on the screen in pixels, origin bottom-left, y up.
struct ScreenRect {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside: where two controls touch, the topmost one takes the point anyway.
    bool contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    // Rectangles that only touch along an edge do not overlap: neither hides any of the other.
    bool overlaps(const ScreenRect& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y &&
               other.min.y < max.y;
    }
};

}  // namespace engine
