#pragma once

#include <array>
#include <utility>

#include "platform/core/Color.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Registry.h"

namespace engine {

// The shapes a scene builds its world from, each one unit across at scale 1 and centred on its
// object: a cube, a sphere, a cylinder along y, a flat plane facing up (ten units, for ground),
// and a quad facing -z (a sign, a gravestone face).
enum class PrimitiveShape { Cube, Sphere, Cylinder, Plane, Quad };

template <>
struct EnumNames<PrimitiveShape> {
    static constexpr std::array<std::pair<const char*, PrimitiveShape>, 5> names{{
        {"Cube", PrimitiveShape::Cube},
        {"Sphere", PrimitiveShape::Sphere},
        {"Cylinder", PrimitiveShape::Cylinder},
        {"Plane", PrimitiveShape::Plane},
        {"Quad", PrimitiveShape::Quad},
    }};
};

// Shows its object as a primitive shape in a material colour, lit by the scene's lights. An
// emissive material ignores the lights (a glowing window, the lantern's glass).
class MeshRenderer final : public Behaviour {
public:
    PrimitiveShape shape = PrimitiveShape::Cube;
    Color color = Color::white();
    bool emissive = false;

    static void reflect(Reflector<MeshRenderer>& r);
};

}  // namespace engine
