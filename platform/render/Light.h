#pragma once

#include <array>
#include <utility>

#include "platform/core/Color.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Registry.h"

namespace engine {

enum class LightKind { Directional, Point, Spot };

template <>
struct EnumNames<LightKind> {
    static constexpr std::array<std::pair<const char*, LightKind>, 3> names{{
        {"Directional", LightKind::Directional},
        {"Point", LightKind::Point},
        {"Spot", LightKind::Spot},
    }};
};

// A light on its object: a directional one shines along the object's forward direction (the
// moon), a point one from the object's position out to its range (a lamp, a muzzle flash), a
// spot one the same within a cone round the object's forward direction (the held lantern, whose
// light goes where the player looks). It lights the scene while its object is active and it is
// enabled, so a lantern that is put away goes dark with it.
class Light final : public Behaviour {
public:
    LightKind kind = LightKind::Point;
    Color color = Color::white();
    float intensity = 1.f;
    float range = 10.f;      // world units, point and spot lights
    float spotAngle = 90.f;  // degrees across the cone, spot lights only, within 1..170
    float flicker = 0.f;     // how far a flame's light wavers, a share of its intensity, 0..1
    bool shadows = false;    // what it lights casts shadows (the first such spot in view)

    // The share of its intensity the light gives at `gameTime`: 1 for a steady light; a flame
    // wavers round 1 by up to `flicker`. Drawn from the game's time alone, so two runs of the same
    // script see the same light; `seed` keeps two flames from wavering as one.
    float flickerAt(double gameTime, float seed) const;

    static void reflect(Reflector<Light>& r);
};

}  // namespace engine
