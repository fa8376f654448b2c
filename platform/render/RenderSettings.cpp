#include "platform/render/RenderSettings.h"

namespace engine {

void RenderSettings::reflect(Reflector<RenderSettings>& r) {
    r.field("skyColor", &RenderSettings::skyColor)
        .field("ambientColor", &RenderSettings::ambientColor)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogDensity", &RenderSettings::fogDensity);
}
REGISTER_BEHAVIOUR(RenderSettings);

}  // namespace engine
