#pragma once

#include "platform/core/Color.h"
#include "platform/core/Registry.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

// A control the player operates (a button, a slider). One that is not interactable still takes
// the pointer (it covers what lies beneath) but does nothing with it.
//
// A control that is not interactable shows it: everything drawn on it (its own image, its
// labels, its icons) is tinted by disabledColor, so a locked chapter reads as locked before it is
// tapped. White, the default, leaves it looking as it would when operable.
class Selectable : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    Color disabledColor = Color::white();

    // Interactable, enabled and on an active object: what a finger can operate.
    bool isOperable() const { return interactable && isActiveAndEnabled(); }

    template <class T>
    static void reflectSelectable(Reflector<T>& r) {
        r.field("interactable", &Selectable::interactable)
            .field("disabledColor", &Selectable::disabledColor);
    }
};

}  // namespace engine
