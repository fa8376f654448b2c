#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace engine {

void Slider::reflect(Reflector<Slider>& r) {
    r.field("interactable", &Slider::interactable)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged);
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
    value_ = next;
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float value) {
    value_ = fitted(value);
}

bool Slider::slide(float value) {
    if (!isOperable()) return false;
    value_ = fitted(value);
    onValueChanged.invoke(value_);
    return true;
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    return range == 0.f ? 0.f : (value_ - minValue) / range;
}

void Slider::awake() {
    // The scene's starting value, held to the range; starting is not a change.
    value_ = fitted(value_);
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
