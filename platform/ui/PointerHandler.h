#pragma once

#include "platform/ui/PointerEvent.h"

namespace engine {

// What a behaviour implements, beside Behaviour, to receive the pointer on its UI element:
//   class FixedTouchField : public Behaviour, public PointerHandler { ... };
// The element is hit on its RectTransform's rectangle (see UiSystem for which element wins).
// A press goes to the handlers of the element hit or of its nearest ancestor that has any;
// drags and the release of that pointer go to the same handlers, wherever the pointer is then,
// so a held state (run, shoot) never sticks. A click follows a release over the same element.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
};

}  // namespace engine
