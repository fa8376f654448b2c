#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/BramblePlayerHealth.h"
#include "combat/FPSGun.h"
#include "flow/GameManager.h"
#include "flow/SoundManager.h"
#include "mission/AdditionalFunctionality.h"
#include "mission/Interacter.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/ItemChange.h"
#include "tests/player/PlayerRig.h"

namespace mission::testing {

// A case of a table prints as what it says.
using firstPerson::testing::PrintTo;

// What a volume holds below it, as the actions expect to find it: a door's two leaves, the
// cupboard's doors under its first child, the well's bucket under its winch, a pickup's visible
// item. Every leaf, door and bucket has a tween.
enum class Layout { Plain, Doors, Cupboard, Well, Item };

// The player's interacter with its button and message line (the game manager's message line
// too), the sound manager with its message sound, the player's health and bar, the gun and the
// held items. Volumes are made by the tests; entering, staying in and leaving one are the
// interacter's trigger hooks called with the volume's collider, as the physics calls them.
class MissionRig : public ::testing::Test {
protected:
    MissionRig() {
        for (engine::AudioClip* clip : {&pickupClip, &wellClip, &doorClip, &messageClip})
            clip->length = 0.5f;
        engine::SceneObject& sounds = engine.createObject("SoundManager");
        soundSource = &sounds.addComponent<engine::AudioSource>();
        sounds.addComponent<SoundManager>().clips = {nullptr, nullptr, &messageClip};

        engine::SceneObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        button = &engine.createObject("InteractionButton", &canvas);
        button->setActive(false);
        message = &engine.createObject("Message", &canvas).addComponent<engine::Text>();
        message->object().setActive(false);
        bar = &engine.createObject("HealthBar", &canvas).addComponent<engine::Image>();
        engine.createObject("GameManager").addComponent<GameManager>().meassage = message;

        engine::SceneObject& player = engine.createObject("Player");
        health = &player.addComponent<BramblePlayerHealth>();
        health->healthBar = bar;
        gun = &engine.createObject("Gun", &player);
        gun->setActive(false);
        fpsGun = &gun->addComponent<FPSGun>();
        fpsGun->magazine = 10;
        engine::SceneObject& arms = engine.createObject("Arms", &player);
        items = &arms.addComponent<firstPerson::ItemChange>();
        items->Items = {&engine.createObject("Lantern", &arms),
                        &engine.createObject("Hands", &arms), gun};
        items->ItemIdInt = firstPerson::ItemChange::kEmptyHands;

        engine::SceneObject& hand = engine.createObject("Hand", &player);
        handSource = &hand.addComponent<engine::AudioSource>();
        interacter = &hand.addComponent<Interacter>();
        interacter->interactionButton = button;
        interacter->message = message;
        interacter->startingmessage = "FIND THE WAY OUT";
        interacter->clips = {&pickupClip, &wellClip, &doorClip};
        interacter->gun = gun;
        lantern = &engine.createObject("LanternOnTheGround");
        zombie = &engine.createObject("TutorialZombie");
        zombie->setActive(false);
        controls = &engine.createObject("TutorialControls");
        controls->setActive(false);
        equipButton = &engine.createObject("GunEquipButton");
        items->ItemControls = {{}, {}, {equipButton}};
        interacter->lanternPickUp = lantern;
        interacter->tutorialZombie = zombie;
        interacter->tutorialGunControls = controls;
        frames(1);
    }

    engine::SceneObject& volume(const std::string& tag, Layout layout = Layout::Plain) {
        engine::SceneObject& made = engine.createObject(tag + " volume");
        made.setTag(tag);
        made.addComponent<engine::BoxCollider>().setTrigger(true);
        switch (layout) {
            case Layout::Plain:
                break;
            case Layout::Doors:
                addTween(engine.createObject("LeftLeaf", &made));
                addTween(engine.createObject("RightLeaf", &made));
                break;
            case Layout::Cupboard: {
                engine::SceneObject& doors = engine.createObject("Doors", &made);
                addTween(engine.createObject("LeftDoor", &doors));
                addTween(engine.createObject("RightDoor", &doors));
                break;
            }
            case Layout::Well:
                addTween(engine.createObject("Bucket", &engine.createObject("Winch", &made)));
                break;
            case Layout::Item:
                engine.createObject("Item", &made);
                break;
        }
        return made;
    }

    AdditionalFunctionality& effects(engine::SceneObject& on) {
        AdditionalFunctionality& added = on.addComponent<AdditionalFunctionality>();
        frames(1);  // it takes the game manager's message line before its first frame
        return added;
    }

    static engine::Collider& colliderOf(const engine::SceneObject& volume) {
        return *volume.getComponent<engine::Collider>();
    }
    void enter(engine::SceneObject& volume) { interacter->onTriggerEnter(colliderOf(volume)); }
    void stay(engine::SceneObject& volume) { interacter->onTriggerStay(colliderOf(volume)); }
    void leave(engine::SceneObject& volume) { interacter->onTriggerExit(colliderOf(volume)); }
    void press() { interacter->Interactable(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.tick(engine::Clock::fixedStep);
    }
    void run(double seconds) { frames(static_cast<int>(seconds / engine::Clock::fixedStep + 0.5)); }

    // A setting of the interacter as the scenario runner reads it: "4", "/Well volume", "null".
    std::string setting(const char* name) const {
        return interacter->classInfo()->field(name)->text(*interacter);
    }
    bool messageShown() const { return message->object().activeSelf(); }
    int messageSounds() const { return soundSource->playCount(); }

    engine::Engine engine;
    engine::AudioClip pickupClip;
    engine::AudioClip wellClip;
    engine::AudioClip doorClip;
    engine::AudioClip messageClip;
    engine::AudioSource* soundSource = nullptr;
    engine::SceneObject* button = nullptr;
    engine::Text* message = nullptr;
    engine::Image* bar = nullptr;
    BramblePlayerHealth* health = nullptr;
    engine::SceneObject* gun = nullptr;
    FPSGun* fpsGun = nullptr;
    firstPerson::ItemChange* items = nullptr;
    engine::AudioSource* handSource = nullptr;
    Interacter* interacter = nullptr;
    engine::SceneObject* lantern = nullptr;
    engine::SceneObject* zombie = nullptr;
    engine::SceneObject* controls = nullptr;
    engine::SceneObject* equipButton = nullptr;

private:
    static void addTween(engine::SceneObject& on) {
        engine::TweenSettings swing;
        swing.kind = engine::TweenKind::Rotate;
        swing.value = {0.f, 90.f, 0.f};
        on.addComponent<engine::Tween>().setTweens({swing});
    }
};

}  // namespace mission::testing
