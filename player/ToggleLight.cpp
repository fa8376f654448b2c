/*
 * Applies the stored switch to the light on each update and then polls the key, so `toggle` flips
 * the flag without touching the light.
 */
#include "player/ToggleLight.h"

#include "platform/input/Input.h"

REGISTER_BEHAVIOUR(ToggleLight);

void ToggleLight::reflect(engine::Reflector<ToggleLight>& r) {
    r.field("Spot1ight", &ToggleLight::Spot1ight)
        .field("onOff", &ToggleLight::onOff)
        .op("toggle", &ToggleLight::toggle);
}

void ToggleLight::update() {
    engine::show(Spot1ight, onOff);
    toggle();
}

void ToggleLight::toggle() {
    if (engine::Input::getKeyDown(engine::Key::L)) onOff = !onOff;
}
