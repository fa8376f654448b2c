#pragma once

#include "platform/core/SceneEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

// A slider over minValue..maxValue (whole numbers only, if set). Its change bindings receive the
// new value when a binding has no argument of its own.
//
// When the change bindings run:
//   - slide(v), a user's finger: always, even when the value stays the same (a scripted slide
//     to the current value still stores it);
//   - setValue(v), code: only when the value changes (after clamping and rounding);
//   - setValueWithoutNotify(v): never;
//   - the value a scene file sets: never (it is the starting value, not a change).
//
// Its parts show the value: the fill (fillRect) spans the slider from its left end to the value
// and the handle (handleRect) stands on the value, both laid out through their horizontal anchors
// whenever the value changes, however it changes. Either may be left unset.
class Slider : public Selectable {
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    ValueEvent onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // What a finger does; refused (false) unless the slider is operable.
    bool slide(float value);
    // The value as a fraction of the range, 0 at minValue.
    float normalizedValue() const;

    void awake() override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

    static void reflect(Reflector<Slider>& r);

private:
    float fitted(float value) const;
    void slideTo(const PointerEvent& event);
    // Holds the value and lays the fill and the handle out to it.
    void keep(float value);
    void layOutParts();

    float value_ = 0.f;
};

}  // namespace engine
