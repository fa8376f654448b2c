#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::reflect(Reflector<Slider>& r) {
    reflectSelectable(r);
    r.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect);
}
REGISTER_BEHAVIOUR(Slider);

float Slider::fitted(float value) const {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    if (std::isnan(value)) return low;
    const float clamped = std::clamp(value, low, high);
    return wholeNumbers ? std::round(clamped) : clamped;
}

// The slider decision: a value set by code runs the change bindings when it changes the value,
// as a slider moved any other way would. Code that only mirrors a stored value into the slider
// and must not write it back uses setValueWithoutNotify.
void Slider::setValue(float value) {
    const float next = fitted(value);
    if (next == value_) return;
    keep(next);
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float value) {
    keep(fitted(value));
}

bool Slider::slide(float value) {
    if (!isOperable()) return false;
    keep(fitted(value));
    onValueChanged.invoke(value_);
    return true;
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    return range == 0.f ? 0.f : (value_ - minValue) / range;
}

void Slider::awake() {
    // The scene's starting value, held to the range; starting is not a change.
    keep(fitted(value_));
}

void Slider::keep(float value) {
    value_ = value;
    layOutParts();
}

// Only the horizontal anchors move: how tall the parts are and how far the handle reaches past
// the track stay the scene's.
void Slider::layOutParts() {
    const float along = std::clamp(normalizedValue(), 0.f, 1.f);
    if (fillRect) {
        fillRect->anchorMin.x = 0.f;
        fillRect->anchorMax.x = along;
    }
    if (handleRect) {
        handleRect->anchorMin.x = along;
        handleRect->anchorMax.x = along;
    }
}

void Slider::onPointerDown(const PointerEvent& event) {
    slideTo(event);
}

void Slider::onDrag(const PointerEvent& event) {
    slideTo(event);
}

// The value under the finger, left to right across the slider's rectangle. A finger that holds
// still changes nothing, so only a new value is passed on.
void Slider::slideTo(const PointerEvent& event) {
    const auto* rect = getComponent<RectTransform>();
    if (!rect || !isOperable()) return;
    const ScreenRect area = rect->screenRect();
    const float width = area.size().x;
    const float along =
        width > 0.f ? std::clamp((event.position.x - area.min.x) / width, 0.f, 1.f) : 0.f;
    const float value = fitted(minValue + (maxValue - minValue) * along);
    if (value != value_) slide(value);
}

}  // namespace engine
