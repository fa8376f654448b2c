#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Registry.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

// Where a UI element sits on the screen, relative to the rectangle of its nearest ancestor with a
// RectTransform, or to the screen under a canvas:
//   the anchors are fractions of the parent rectangle (anchorMin = anchorMax pins a point;
//   apart, they stretch the element with the parent); sizeDelta is the size added to the span
//   between the anchors; anchoredPosition moves the pivot from its place between the anchors;
//   the pivot is the element's own reference point as a fraction of its size.
// Screen coordinates are pixels, origin bottom-left, y up. Sizes and offsets are in the canvas's
// reference pixels (see Canvas). Scale and rotation do not apply to UI.
class RectTransform : public Behaviour {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.f, 100.f};
    glm::vec2 anchoredPosition{0.f, 0.f};

    ScreenRect screenRect() const;
    // The pivot's place on the screen.
    glm::vec2 screenPosition() const;
    // Moves the element (through anchoredPosition) so its pivot lands on `point`.
    void setScreenPosition(glm::vec2 point);
    // Screen pixels per reference pixel of the canvas above; 1 outside any canvas.
    float canvasScale() const;

    static void reflect(Reflector<RectTransform>& r);

private:
    ScreenRect parentRect() const;
};

}  // namespace engine
