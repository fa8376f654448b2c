#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

class TimerManager;

// How a mission ends: the player's death, the family's death, or completion, each a short
// sequence of fade, sound, wait, ads and panel; and the panels' next-level, replay and home. A
// death (the player's or the family's, the countdown's end among them) also fades the world
// itself into the dark over the wait before its panel.
class LevelManager : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> levelFailed;
    engine::Ref<engine::SceneObject> levelComplete;
    engine::Ref<engine::SceneObject> familyDiePanel;
    engine::Ref<engine::SceneObject> fader;
    std::vector<const engine::AudioClip*> clips;  // 0 death, 1 completion, 2 family death
    engine::Ref<TimerManager> timer;
    engine::Ref<engine::SceneObject> rateUsPanel;
    // The family-death panel's line that says how they died: the scene's words for a death
    // started by a scene event, timeRanOutWords when the countdown ran out.
    engine::Ref<engine::Text> familyDieReason;
    std::string timeRanOutWords;

    void start() override;

    void Die() { startSequence(Dying()); }
    void FamilyDeath() { startSequence(FamilyDying()); }
    // The family's death because the countdown ran out, said so on its panel.
    void TimeRanOut();
    void LevelComplete();
    void NextLevel();
    void Replay();
    void Home();

    static void reflect(engine::Reflector<LevelManager>& r);

private:
    engine::Sequence Dying();
    engine::Sequence FamilyDying();
    engine::Sequence Complete();
    engine::Sequence FadingView();
    void fadeAndPlay(std::size_t clip);

    engine::Ref<engine::AudioSource> source;
};
