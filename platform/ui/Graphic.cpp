/*
 * Computes a graphic's drawn colour on each call, leaving the stored one unchanged.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Selectable.h"

namespace engine {

Color Graphic::shownColor() const {
    Color shown = color;
    for (const SceneObject* at = &object(); at; at = at->parent()) {
        const Selectable* control = at->getComponent<Selectable>();
        if (!control || control->interactable) continue;
        const Color& tint = control->disabledColor;
        // Tints multiply, alpha included, so two disabled controls with alpha 0.5 leave a quarter
        // of it.
        shown = {shown.r * tint.r, shown.g * tint.g, shown.b * tint.b, shown.a * tint.a};
    }
    return shown;
}

}  // namespace engine
