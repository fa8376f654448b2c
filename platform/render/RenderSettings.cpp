#include "platform/render/RenderSettings.h"

namespace engine {

void RenderSettings::reflect(Reflector<RenderSettings>& r) {
    r.field("skyColor", &RenderSettings::skyColor)
        .field("ambientColor", &RenderSettings::ambientColor)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("rimColor", &RenderSettings::rimColor)
        .field("gradeGain", &RenderSettings::gradeGain)
        .field("gradeLift", &RenderSettings::gradeLift)
        .field("saturation", &RenderSettings::saturation)
        .field("exposure", &RenderSettings::exposure)
        .field("vignette", &RenderSettings::vignette)
        .field("grain", &RenderSettings::grain)
        .field("fade", &RenderSettings::fade);
}
REGISTER_BEHAVIOUR(RenderSettings);

}  // namespace engine
