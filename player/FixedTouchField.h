#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Registry.h"
#include "platform/ui/PointerHandler.h"

// The look zone of the screen: a finger pressed on it and dragged yields its travel since the
// previous frame, in screen pixels, which the player controller turns into look.
class FixedTouchField : public engine::Behaviour, public engine::PointerHandler {
public:
    glm::vec2 TouchDist{0.f};

    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;

    static void reflect(engine::Reflector<FixedTouchField>& r);

private:
    glm::vec2 pointerPosition() const;

    glm::vec2 PointerOld{0.f};
    int PointerId = 0;
    bool Pressed = false;
};
