#pragma once

#include <array>
#include <utility>

#include "platform/core/Color.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Registry.h"

namespace engine {

enum class LightKind { Directional, Point };

template <>
struct EnumNames<LightKind> {
    static constexpr std::array<std::pair<const char*, LightKind>, 2> names{{
        {"Directional", LightKind::Directional},
        {"Point", LightKind::Point},
    }};
};

// A light on its object: a directional one shines along the object's forward direction (the
// moon), a point one from the object's position out to its range (the lantern, a muzzle flash).
// It lights the scene while its object is active and it is enabled, so a lantern that is put away
// goes dark with it.
class Light final : public Behaviour {
public:
    LightKind kind = LightKind::Point;
    Color color = Color::white();
    float intensity = 1.f;
    float range = 10.f;  // world units, point lights only

    static void reflect(Reflector<Light>& r);
};

}  // namespace engine
