#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Three waves whose periods share no beat, the fastest small: a flame that breathes slowly and
// trembles quickly, and never repeats in a way the eye catches.
float Light::flickerAt(double gameTime, float seed) const {
    const float amount = std::clamp(flicker, 0.f, 1.f);
    if (amount == 0.f) return 1.f;
    const double t = gameTime + static_cast<double>(seed);
    const double wave =
        0.5 * std::sin(t * 7.3) + 0.3 * std::sin(t * 13.1 + 1.7) + 0.2 * std::sin(t * 23.9 + 4.1);
    return 1.f + amount * static_cast<float>(wave);
}

void Light::reflect(Reflector<Light>& r) {
    r.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("flicker", &Light::flicker)
        .field("shadows", &Light::shadows);
}
REGISTER_BEHAVIOUR(Light);

}  // namespace engine
