#pragma once

#include "platform/core/Registry.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

// The root of a UI: the controls below it are laid out on the whole screen and receive the
// pointer. Canvases draw in sortingOrder (higher on top), then in scene order, so a prompt kept
// across scene loads can stay above the next scene's panels.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;

    // The first active canvas of the loaded scene, in scene order; objects kept across loads
    // belong to no scene and are not searched. Empty when the scene has none.
    static Canvas* first();

    // The screen, which every canvas covers.
    ScreenRect screenRect() const;

    static void reflect(Reflector<Canvas>& r);
};

}  // namespace engine
