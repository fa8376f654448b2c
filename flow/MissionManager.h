#pragma once

#include <vector>

#include "platform/core/Registry.h"

// "MainGame 1" holds chapters 1 to 5; this activates the chosen one and carries the pause panel.
class MissionManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> missions;  // chapter k uses entry k - 1
    engine::Ref<engine::SceneObject> pausePanel;

    void start() override;

    void PauseGame();
    void Resume();
    void Replay();
    void Home();

    static void reflect(engine::Reflector<MissionManager>& r);
};
