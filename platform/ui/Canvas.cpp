#include "platform/ui/Canvas.h"

#include "platform/ui/UiSystem.h"

namespace engine {

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("sortingOrder", &Canvas::sortingOrder);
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

ScreenRect Canvas::screenRect() const {
    return UiSystem::current().screenRect();
}

}  // namespace engine
