/*
 * Turns the pointer events of one finger into a stick value between the centre and the rim.
 * Enabling registers the stick with InputSystem, whose axis() reads value(); a press claims the
 * pointer, drags of that pointer go through follow(), and lifting it or disabling the stick resets
 * everything through release().
 */
#include "platform/input/VirtualJoystick.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void VirtualJoystick::reflect(Reflector<VirtualJoystick>& r) {
    r.field("radius", &VirtualJoystick::radius).field("handle", &VirtualJoystick::handle);
}
REGISTER_BEHAVIOUR(VirtualJoystick);

void VirtualJoystick::onEnable() {
    InputSystem::current().addJoystick(*this);
}

void VirtualJoystick::onDisable() {
    // Reset first, so a stick disabled in mid-drag does not come back still deflected or bound to
    // the old finger.
    release();
    // Disabling may happen with no engine or no input system present, so neither is assumed.
    if (Engine* engine = Engine::currentOrNull()) {
        if (auto* input = engine->system<InputSystem>()) input->removeJoystick(*this);
    }
}

void VirtualJoystick::onPointerDown(const PointerEvent& event) {
    if (isHeld()) return;
    pointerId_ = event.pointerId;
    follow(event.position);
}

void VirtualJoystick::onDrag(const PointerEvent& event) {
    if (event.pointerId == pointerId_) follow(event.position);
}

void VirtualJoystick::onPointerUp(const PointerEvent& event) {
    if (event.pointerId == pointerId_) release();
}

float VirtualJoystick::effectiveRadius() const {
    // A radius of 0 or less falls back to the rectangle: 300 by 200 gives 100. Without a rectangle
    // the result is 0, which makes follow() do nothing.
    if (radius > 0.f) return radius;
    const auto* rect = getComponent<RectTransform>();
    if (!rect) return 0.f;
    const glm::vec2 size = rect->screenRect().size();
    return 0.5f * std::min(size.x, size.y);
}

// The stick points from the centre toward the finger, as far as the finger's share of the
// radius, never past the rim.
void VirtualJoystick::follow(glm::vec2 position) {
    const auto* rect = getComponent<RectTransform>();
    const float reach = effectiveRadius();
    if (!rect || reach <= 0.f) return;
    const glm::vec2 centre = rect->screenRect().center();
    glm::vec2 offset = (position - centre) / reach;
    const float length = glm::length(offset);
    // With a reach of 100, a finger 60 to the right gives 0.6; one 150 to the right gives 1.5, cut
    // to 1, and the handle stops 100 from the centre.
    if (length > 1.f) offset /= length;
    value_ = offset;
    if (handle) handle->setScreenPosition(centre + offset * reach);
}

void VirtualJoystick::release() {
    value_ = glm::vec2{0.f};
    pointerId_ = kNoPointer;
    const auto* rect = getComponent<RectTransform>();
    if (handle && rect) handle->setScreenPosition(rect->screenRect().center());
}

}  // namespace engine
