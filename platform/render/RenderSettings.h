#pragma once

#include "platform/core/Color.h"
#include "platform/core/Registry.h"

namespace engine {

// How a scene's world looks around its lights: the sky, the light that reaches everything, the
// fog that swallows what is far away, the moonlit edge that shows a figure against the dark, and
// the grade of the whole picture (a chapter's own colour, the darkened corners, the film's
// grain). A scene without one gets a moonless night's defaults; the first active one in the
// scene's order is the one drawn, so each chapter carries its own.
class RenderSettings final : public Behaviour {
public:
    Color skyColor{0.02f, 0.025f, 0.05f, 1.f};
    Color ambientColor{0.06f, 0.07f, 0.1f, 1.f};
    Color fogColor{0.02f, 0.025f, 0.05f, 1.f};
    float fogDensity = 0.06f;  // per world unit, exponential squared
    // The light on the edges of upright shapes seen side-on (bodies, stones, trunks): what makes
    // a figure in the dark read at a distance.
    Color rimColor{0.f, 0.f, 0.f, 1.f};
    // The grade: the picture multiplied by `gradeGain`, its dark parts lifted toward `gradeLift`,
    // its colour kept by `saturation` (0 grey, 1 as lit).
    Color gradeGain = Color::white();
    Color gradeLift{0.f, 0.f, 0.f, 1.f};
    float saturation = 1.f;
    float exposure = 1.f;    // what the light is multiplied by before the highlights roll off
    float vignette = 0.35f;  // how dark the corners go, 0..1
    float grain = 0.035f;    // the film grain's strength, 0..1
    // How far the view has faded into the dark, 0..1: the game turns it up as a death or the
    // countdown's end is played out. Only the world fades; the controls above it stay.
    float fade = 0.f;

    // The settings the renderer draws with: the first enabled one on an active object, in scene
    // order; null when the scene has none.
    static RenderSettings* active();

    static void reflect(Reflector<RenderSettings>& r);
};

}  // namespace engine
