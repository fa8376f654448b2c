#pragma once

#include "platform/core/SceneEvent.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

// Binds a UI element's press and release to operations in the scene (the shoot button's
// FPSGun.OnPointerDownShootPressed, say). The release runs wherever the finger is lifted.
class EventTrigger : public Behaviour, public PointerHandler {
public:
    SceneEvent pointerDown;
    SceneEvent pointerUp;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void reflect(Reflector<EventTrigger>& r);
};

}  // namespace engine
