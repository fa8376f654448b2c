#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Registry.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

class RectTransform;

// An on-screen stick: a finger pressed on it and dragged from its centre yields "Horizontal"
// (right positive) and "Vertical" (up positive), each the drag's share of the radius, the whole
// vector clamped to length 1 at the radius; 0 once the finger lifts. Input::getAxis reads them.
// Only the finger that pressed it moves it.
class VirtualJoystick : public Behaviour, public PointerHandler {
public:
    // Screen pixels; 0 takes half the smaller side of its rectangle.
    float radius = 0.f;
    // The knob, moved with the finger; optional.
    Ref<RectTransform> handle;

    glm::vec2 value() const { return value_; }
    bool isHeld() const { return pointerId_ != kNoPointer; }

    void onEnable() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void reflect(Reflector<VirtualJoystick>& r);

private:
    static constexpr int kNoPointer = -1000;

    float effectiveRadius() const;
    void follow(glm::vec2 position);
    void release();

    glm::vec2 value_{0.f};
    int pointerId_ = kNoPointer;
};

}  // namespace engine
