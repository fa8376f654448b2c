#pragma once

#include <array>
#include <utility>

#include "platform/core/Color.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Registry.h"
#include "platform/render/Model.h"
#include "platform/render/Texture.h"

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
//
// A `texture` (none: the plain colour) is multiplied into the colour, and a `normalMap` gives
// the surface the relief of its stones or boards under the lights. On a primitive both are laid
// in metres of the object as it stands scaled, `tiling` repeats to a metre: a 40 m wall and a 2 m
// one show stones of one size, and a door's boards move with the door. A flat face (a cube's, a
// plane's, a quad's) takes the two axes it lies along, from the object's centre (a road's centre
// line on the road's middle): on a wall the texture's height runs upward, on a floor along its
// longer side (the road's line along the road). A cylinder's side runs around it and up it, its
// caps as flat faces; a sphere wraps its texture once around itself per unit of `tiling`. A
// model takes its own texture coordinates, `tiling` times over.
class MeshRenderer final : public Behaviour {
public:
    PrimitiveShape shape = PrimitiveShape::Cube;
    // content/models/NAME.glb, loaded when the scene is; none draws `shape`.
    const Model* mesh = nullptr;
    Color color = Color::white();
    bool emissive = false;
    const Texture* texture = nullptr;
    const Texture* normalMap = nullptr;
    float tiling = 1.f;

    static void reflect(Reflector<MeshRenderer>& r);
};

}  // namespace engine
