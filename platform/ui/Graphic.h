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

    template <class T>
    static void reflectGraphic(Reflector<T>& r) {
        r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace engine
