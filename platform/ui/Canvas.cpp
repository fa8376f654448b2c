/*
 * Finds the loaded scene's canvas by walking the engine's roots, and asks the current UiSystem for
 * the screen's size and rectangle on each call, so no screen measure is kept here.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace engine {

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution);
}
REGISTER_BEHAVIOUR(Canvas);

Canvas* Canvas::first() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return nullptr;
    for (SceneObject* root : engine->roots()) {
        if (root->isDestroyed() || engine->isKeptAcrossLoads(*root)) continue;
        if (Canvas* canvas = root->getComponentInChildren<Canvas>()) return canvas;
    }
    return nullptr;
}

float Canvas::scaleFactor() const {
    // A zero or negative side means no scaling, which also keeps the division below from dividing
    // by zero.
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
    const glm::vec2 screen = UiSystem::current().screenSize();
    return std::min(screen.x, screen.y) / std::min(referenceResolution.x, referenceResolution.y);
}

ScreenRect Canvas::screenRect() const {
    return UiSystem::current().screenRect();
}

}  // namespace engine
