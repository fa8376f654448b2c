#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Engine.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

// Delivers the pointer to the UI. Pointer events fed between frames (by the window frontend or the
// scenario runner) wait in a queue and are delivered in the next frame's input phase, in the order
// they came, as a platform's event system does: every UI action runs inside a frame, after the
// input of that frame was taken in and after the start hook of every behaviour it could reach.
//
// Hit testing: the element under a point is the topmost one that takes the pointer, drawing
// order deciding: canvases by sortingOrder, then scene order; within a canvas, later in scene
// order is on top (children above their parent). An element takes the pointer when it is active
// in the hierarchy, has a RectTransform whose rectangle holds the point, and has an enabled
// Graphic with raycastTarget on or an enabled pointer handler (a button, slider, event trigger,
// joystick) of its own. Elements outside any canvas are not hit.
class UiSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Ui;

    // The UI of the current engine, added on first use.
    static UiSystem& current();

    // The screen the canvases cover, in pixels: the one Screen describes, so the UI and the
    // camera always agree on it. setScreenSize is Screen::setSize in the UI's units.
    glm::vec2 screenSize() const;
    void setScreenSize(glm::vec2 size);
    ScreenRect screenRect() const { return {{0.f, 0.f}, screenSize()}; }

    // Queued for the next input phase.
    void pointerDown(int pointerId, glm::vec2 position);
    void pointerMove(int pointerId, glm::vec2 position);
    void pointerUp(int pointerId, glm::vec2 position);

    void input() override;

    // The topmost element taking the pointer at `point`; empty when there is none.
    SceneObject* raycast(glm::vec2 point) const;
    // The topmost element drawn at `point` (an enabled image or text), pointer or not: what the
    // player sees there.
    SceneObject* drawnAt(glm::vec2 point) const;
    // The object whose handlers a press at `point` reaches: the element hit or its nearest
    // ancestor with an enabled pointer handler. Empty when the point is free or the element hit
    // has no handler above it (a panel's background swallows the press).
    SceneObject* receiverAt(glm::vec2 point) const;
    // The object that pointer `pointerId` pressed and has not released; empty when none.
    SceneObject* pressedBy(int pointerId) const;

private:
    struct Press {
        Ref<SceneObject> receiver;
        glm::vec2 pressPosition{0.f};
        glm::vec2 lastPosition{0.f};
    };

    enum class PointerAction { Down, Move, Up };
    struct QueuedPointer {
        PointerAction action;
        int pointerId;
        glm::vec2 position;
    };

    void deliverDown(int pointerId, glm::vec2 position);
    void deliverMove(int pointerId, glm::vec2 position);
    void deliverUp(int pointerId, glm::vec2 position);
    PointerEvent eventFor(int pointerId, const Press& press, glm::vec2 position) const;

    std::map<int, Press> presses_;
    std::vector<QueuedPointer> queue_;
};

}  // namespace engine
