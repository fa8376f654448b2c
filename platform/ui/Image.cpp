#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::reflect(Reflector<Image>& r) {
    reflectGraphic(r);
    r.field("sprite", &Image::sprite).field("fillAmount", &Image::fillAmount_);
}
REGISTER_BEHAVIOUR(Image);

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

void Image::awake() {
    // A scene file writes the setting directly; it is held to the same range.
    setFillAmount(fillAmount_);
}

}  // namespace engine
