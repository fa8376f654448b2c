#pragma once

#include <array>
#include <utility>

#include "platform/core/Color.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Registry.h"
#include "platform/render/Model.h"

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

// Shows its object as a primitive shape, or as the model a scene names by `mesh`, in a material
// colour (which multiplies a model's own vertex colours), lit by the scene's lights. An emissive
// material ignores the lights (a glowing window, the lantern's glass).
class MeshRenderer final : public Behaviour {
public:
    PrimitiveShape shape = PrimitiveShape::Cube;
    // content/models/NAME.glb, loaded when the scene is; none draws `shape`.
    const Model* mesh = nullptr;
    Color color = Color::white();
    bool emissive = false;

    static void reflect(Reflector<MeshRenderer>& r);
};

}  // namespace engine
