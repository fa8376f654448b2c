#pragma once

#include "platform/core/SceneObject.h"

// Panels, prompts and icons are shown and hidden by activating their objects; a panel the scene
// left unset is skipped.
inline void show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->setActive(shown);
}
