/*
 * Turns anchors, pivot and offsets into screen pixels. Each call walks up the ancestors afresh and
 * caches nothing, so a change to a parent shows in the next result.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void RectTransform::reflect(Reflector<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}
REGISTER_BEHAVIOUR(RectTransform);

// The nearest ancestor with either component decides; with neither, the whole screen is the
// parent.
ScreenRect RectTransform::parentRect() const {
    for (const SceneObject* at = object().parent(); at; at = at->parent()) {
        if (const auto* parent = at->getComponent<RectTransform>()) return parent->screenRect();
        if (const auto* canvas = at->getComponent<Canvas>()) return canvas->screenRect();
    }
    return UiSystem::current().screenRect();
}

float RectTransform::canvasScale() const {
    const auto* canvas = object().getComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.f;
}

ScreenRect RectTransform::screenRect() const {
    // A canvas covers the screen whatever its own RectTransform says.
    if (const auto* canvas = getComponent<Canvas>()) return canvas->screenRect();
    const ScreenRect parent = parentRect();
    const float scale = canvasScale();
    // Along one axis, with a parent from 0 to 1000, anchors and pivot at 0.5, sizeDelta 100,
    // anchoredPosition 10 and scale 2: both anchors fall on 500, the size is 200, the pivot point
    // 520, and the element spans 420 to 620.
    const glm::vec2 anchorLow = parent.min + parent.size() * anchorMin;
    const glm::vec2 anchorHigh = parent.min + parent.size() * anchorMax;
    const glm::vec2 size = anchorHigh - anchorLow + sizeDelta * scale;
    const glm::vec2 pivotPoint =
        anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition * scale;
    const glm::vec2 low = pivotPoint - size * pivot;
    return {low, low + size};
}

glm::vec2 RectTransform::screenPosition() const {
    const ScreenRect rect = screenRect();
    return rect.min + rect.size() * pivot;
}

// The distance is in screen pixels but anchoredPosition in reference pixels, hence the division:
// at scale 2, a move of 30 pixels adds 15.
void RectTransform::setScreenPosition(glm::vec2 point) {
    anchoredPosition += (point - screenPosition()) / canvasScale();
}

}  // namespace engine
