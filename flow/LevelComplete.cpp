/*
 * Passes a scene event on to the level manager, doing nothing when none is set.
 */
#include "flow/LevelComplete.h"

#include "flow/LevelManager.h"

REGISTER_BEHAVIOUR(LevelComplete);

void LevelComplete::reflect(engine::Reflector<LevelComplete>& r) {
    r.field("manager", &LevelComplete::manager).op("Complete", &LevelComplete::Complete);
}

void LevelComplete::Complete() {
    if (manager) manager->LevelComplete();
}
