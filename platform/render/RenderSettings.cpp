/*
 * Finds the settings in force by walking the scene afresh on each call. Nothing is cached, so a
 * component switched on or off counts from the next call. The fields are also listed by name here
 * and the type registered.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"

namespace engine {

RenderSettings* RenderSettings::active() {
    for (SceneObject* root : Engine::current().roots()) {
        // A destroyed root may still be in the list; its whole subtree is passed over.
        if (root->isDestroyed()) continue;
        for (RenderSettings* settings : root->getComponentsInChildren<RenderSettings>()) {
            // Returns at the first match, so a second enabled one has no effect.
            if (settings->isActiveAndEnabled()) return settings;
        }
    }
    return nullptr;
}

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
