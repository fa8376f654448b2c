#pragma once

#include "platform/core/Color.h"
#include "platform/core/Registry.h"

namespace engine {

// How a scene's world looks around its lights: the sky, the light that reaches everything, and
// the fog that swallows what is far away. A scene without one gets a moonless night's defaults.
class RenderSettings final : public Behaviour {
public:
    Color skyColor{0.02f, 0.025f, 0.05f, 1.f};
    Color ambientColor{0.06f, 0.07f, 0.1f, 1.f};
    Color fogColor{0.02f, 0.025f, 0.05f, 1.f};
    float fogDensity = 0.06f;  // per world unit, exponential squared

    static void reflect(Reflector<RenderSettings>& r);
};

}  // namespace engine
