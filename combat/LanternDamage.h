#pragma once

#include "platform/core/Registry.h"

// A placeholder the lantern's scenes carry: it has no settings and does nothing.
class LanternDamage : public engine::Behaviour {
public:
    static void reflect(engine::Reflector<LanternDamage>&) {}
};
