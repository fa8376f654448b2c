#pragma once

#include "platform/core/Color.h"
#include "platform/core/Registry.h"

namespace engine {

// Something a UI element shows (an image, a text): a colour, and whether it catches the pointer.
// A raycast target blocks whatever lies beneath it, whether or not it handles the pointer itself.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // The colour it is drawn in: its own, tinted by the disabled colour of each control it sits
    // on (its own object's or an ancestor's, one a level) that is not interactable.
    Color shownColor() const;

    template <class T>
    static void reflectGraphic(Reflector<T>& r) {
        r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace engine
