#pragma once

#include <string>

#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

class TimerManager;

// A volume's own mission effects, on the volume's object: an extra message, particles on and
// off, a key revealed after its door or bucket has moved, an enemy let loose (which stops the
// countdown), the level completed, the end of a mission part, where the player and the part's
// content give way to a cut-scene. The interaction actions call these by which settings the
// volume has; scene events and buttons may call them too. An unset reference is an effect the
// volume does not have.
class AdditionalFunctionality : public engine::Behaviour {
public:
    std::string newMessage;
    engine::Ref<engine::Text> message;  // the game manager's message line, taken at the start
    engine::Ref<engine::SceneObject> key;
    engine::Ref<engine::SceneObject> particle;
    engine::Ref<engine::SceneObject> completeOrFailScreen;  // carries the LevelManager
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> cutscene;
    engine::Ref<engine::SceneObject> gamePart;
    engine::Ref<TimerManager> timer;
    engine::Ref<engine::SceneObject> footPrints;
    engine::Ref<engine::SceneObject> enemy;

    void start() override;

    void ShowAdditionalMessage();
    void DeactiveFootPrints();
    void Part1Complete() { startSequence(Part1Wait()); }
    void ShowEnemy();
    void ShowCompleteScreen();
    void EnableCollider();
    void DisableParticles();
    void EnableParticles();
    void DisableCollider();
    void EnableKey() { startSequence(WaitToFinishAnimation(key)); }
    void ChangePlayerPosition();

    // Whether the end of a mission part has all it needs to happen.
    bool endsMissionPart() const { return player && gamePart && cutscene; }

    static void reflect(engine::Reflector<AdditionalFunctionality>& r);

private:
    void stopCountdown();
    engine::Sequence Part1Wait();
    engine::Sequence WaitToFinishAnimation(engine::Ref<engine::SceneObject> revealed);
};
