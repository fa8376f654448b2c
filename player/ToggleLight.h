#pragma once

#include "platform/core/Registry.h"

// The L key switches a light on and off. The light follows the switch at the start of the next
// frame, so a press shows one frame later.
class ToggleLight : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Spot1ight;
    bool onOff = false;

    void update() override;
    void toggle();

    static void reflect(engine::Reflector<ToggleLight>& r);
};
