#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Registry.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

// The root of a UI: the controls below it are laid out on the whole screen and receive the
// pointer. Canvases draw in sortingOrder (higher on top), then in scene order, so a prompt kept
// across scene loads can stay above the next scene's panels.
//
// A UI is laid out for a reference screen and scaled to the real one as phone UIs are: sizes and
// offsets in its rect transforms (and font sizes) are reference pixels, multiplied by the scale
// factor, the real screen's shorter side over the reference's shorter side. A finger is the same
// size whichever way the phone is held, so a control is too: a 1280 x 720 layout so scales by 1.5
// on 1920 x 1080 and on a wide 2400 x 1080, and by 1 on a 720 x 1280 phone held upright, where the
// screen is 720 reference pixels across and the layout keeps inside it by anchoring its controls
// to the edges and corners they belong to. A reference of 0 x 0 keeps one pixel a pixel.
class Canvas final : public Behaviour {
public:
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1280.f, 720.f};

    // Screen pixels per reference pixel.
    float scaleFactor() const;

    // The first active canvas of the loaded scene, in scene order; objects kept across loads
    // belong to no scene and are not searched. Empty when the scene has none.
    static Canvas* first();

    // The screen, which every canvas covers.
    ScreenRect screenRect() const;

    static void reflect(Reflector<Canvas>& r);
};

}  // namespace engine
