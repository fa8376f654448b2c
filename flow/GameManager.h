#pragma once

#include <vector>

#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

// The game scene's own manager: starts the scene running, switches the cut-scenes and the
// playable part of chapter 0, records a completed chapter, and pauses, resumes, replays and
// goes home. One per game scene; `instance` always names the current scene's.
class GameManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameManager> instance;
    std::vector<engine::Ref<engine::SceneObject>> cutScenes;
    std::vector<engine::Ref<engine::SceneObject>> chapters;
    engine::Ref<engine::Text> meassage;
    engine::Ref<engine::SceneObject> fader;
    engine::Ref<engine::SceneObject> pausePanel;

    void awake() override;

    void MissionSelection();
    void LevelComplete();
    void PauseGame();
    void Resume();
    void Replay();
    void Home();
    void OnShootingZombie();
    void Mission1Complete();

    static void reflect(engine::Reflector<GameManager>& r);

private:
    engine::Sequence StartSecondCutScene();
};
