#pragma once

#include "platform/core/Registry.h"

class LevelManager;

// Lets a scene event report a completion to a level manager.
class LevelComplete : public engine::Behaviour {
public:
    engine::Ref<LevelManager> manager;
    void Complete();
    static void reflect(engine::Reflector<LevelComplete>& r);
};
