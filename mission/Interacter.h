#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace engine {
class Collider;
}

// The player's hand on the world, on a child object of the player with a trigger collider of its
// own. Walking into a tagged volume (a door, a key, the well, a pickup) shows that volume's prompt
// with the message sound, remembers the volume as the armed activity and shows the interaction
// button; ammunition and health are taken at once. The button, bound to Interactable, performs
// the armed activity: doors swing open, keys and items are picked up, and the volume's own
// mission effects (its AdditionalFunctionality) follow.
class Interacter : public engine::Behaviour {
public:
    // The activities a volume arms, in activityNo. Nothing arms 7 and 8.
    static constexpr int kCastleDoor = 0;
    static constexpr int kCupboard = 1;
    static constexpr int kCupboardKey = 2;
    static constexpr int kMainGateKey = 3;
    static constexpr int kWell = 4;
    static constexpr int kLantern = 5;
    static constexpr int kTutorialGun = 6;
    static constexpr int kStore = 9;
    static constexpr int kGraveyardDoor = 10;
    static constexpr int kGun = 11;
    static constexpr int kCarKey = 12;

    engine::Ref<engine::SceneObject> interactionButton;
    engine::Ref<engine::Text> message;
    bool hasDoorKey = false;
    bool hasCupBoardKey = false;
    engine::Ref<engine::SceneObject> lanternPickUp;
    std::string startingmessage;
    engine::Ref<engine::SceneObject> tutorialZombie;
    engine::Ref<engine::SceneObject> tutorialGunControls;
    std::vector<const engine::AudioClip*> clips;  // 0 pickup, 1 well, 2 door
    engine::Ref<engine::SceneObject> gun;         // carries the player's FPSGun

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    void Interactable();

    static void reflect(engine::Reflector<Interacter>& r);

private:
    // Entry.
    void enterCastleDoor(engine::SceneObject& volume);
    void enterCupboard(engine::SceneObject& volume);
    void takeAmmo(engine::SceneObject& volume);
    void takeHealth(engine::SceneObject& volume);
    void offer(int activity, engine::SceneObject& volume, const char* prompt);
    bool keepsButtonShown(const engine::SceneObject& volume) const;

    // The actions of the button, one per activity.
    void openCastleDoor(engine::SceneObject& volume);
    void openCupboard(engine::SceneObject& volume);
    void pickUpCupboardKey(engine::SceneObject& volume);
    void pickUpMainGateKey(engine::SceneObject& volume);
    void raiseBucket(engine::SceneObject& volume);
    void pickUpLantern(engine::SceneObject& volume);
    void pickUpTutorialGun(engine::SceneObject& volume);
    void openGraveyardDoor(engine::SceneObject& volume);
    void pickUpGun(engine::SceneObject& volume);
    void pickUpCarKey(engine::SceneObject& volume);
    void finish();

    // The steps they share.
    void showMessage(bool shown);
    void setText(const std::string& text);
    void say(const std::string& text);  // sets the text and shows it with the message sound
    void showWithSound();
    void playClip(std::size_t index);
    engine::Sequence StartShootTutorial();

    engine::Ref<engine::SceneObject> trigger;  // the volume whose activity is armed
    engine::Ref<engine::AudioSource> audioSource;
    int activityNo = 0;
};
