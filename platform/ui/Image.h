#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine {

// A picture on the UI: a sprite (none shows a plain rectangle of the colour) and how much of it
// is filled, for bars and timers.
class Image : public Graphic {
public:
    const Sprite* sprite = nullptr;

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1; a value outside is clamped, NaN reads as 0.
    void setFillAmount(float amount);

    void awake() override;

    static void reflect(Reflector<Image>& r);

private:
    float fillAmount_ = 1.f;
};

}  // namespace engine
