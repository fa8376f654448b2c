#pragma once

#include "platform/core/Registry.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

// A control the player operates (a button, a slider). One that is not interactable still takes
// the pointer (it covers what lies beneath) but does nothing with it.
class Selectable : public Behaviour, public PointerHandler {
public:
    bool interactable = true;

    // Interactable, enabled and on an active object: what a finger can operate.
    bool isOperable() const { return interactable && isActiveAndEnabled(); }
};

}  // namespace engine
