#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/FixedTouchField.h"
#include "player/ItemChange.h"
#include "player/PlayerController.h"

namespace firstPerson::testing {

// A case of a table prints as what it says, not as its bytes. Test files bring it in with
// `using firstPerson::testing::PrintTo;` beside their cases.
template <class Case>
requires requires(const Case& c) {
    std::string(c.what);
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

constexpr float kFrame = 0.02f;
constexpr glm::vec2 kLookArea{960.f, 360.f};  // the look area's centre

// The player of a game scene on flat ground (its top at y = 0): the body with its controller,
// audio source and the four held items; a camera pivot 0.8 above its centre carrying the
// camera; and the look area over the right half of the 1280 x 720 screen. Frames are 20 ms.
class PlayerRig : public ::testing::Test {
protected:
    PlayerRig() {
        ground = &engine.createObject("Ground");
        ground->transform().setLocalPosition({0.f, -0.5f, 0.f});
        ground->addComponent<engine::BoxCollider>().setSize({100.f, 1.f, 100.f});

        body = &engine.createObject("Player");
        body->transform().setLocalPosition({0.f, 1.1f, 0.f});
        controller = &body->addComponent<engine::CharacterController>();
        controller->setRadius(0.4f);
        source = &body->addComponent<engine::AudioSource>();
        pivot = &engine.createObject("Pivot", body);
        pivot->transform().setLocalPosition({0.f, 0.8f, 0.f});
        camera = &pivot->addComponent<engine::Camera>();

        addItems();
        addLookArea();
        player = &body->addComponent<firstPerson::PlayerController>();
        player->Camera = pivot;
        player->touchpad = touchField;
        player->flashLightAnim = animators[0];
        player->handsAnim = animators[1];
        player->gunAnim = animators[2];
        player->axeAnim = animators[3];
        for (engine::AudioClip* clip : {&grassStep, &gravelStep, &roadStep})
            clip->length = 0.28f;
        player->grassSteps = {&grassStep};
        player->gravelSteps = {&gravelStep};
        player->roadSteps = {&roadStep};
    }

    // Lets the player come down onto the ground and the starting item come up.
    void settle() { frames(25); }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.tick(kFrame);
    }

    float feetY() const {
        return controller->transform().position().y - controller->height() / 2.f;
    }

    using SceneObject = engine::SceneObject;

    engine::Engine engine;
    engine::InputSystem& input = engine::InputSystem::current();
    engine::AudioClip grassStep, gravelStep, roadStep;
    SceneObject* ground = nullptr;
    SceneObject* body = nullptr;
    SceneObject* pivot = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::AudioSource* source = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<SceneObject*> items;           // lantern, empty hands, gun, axe
    std::vector<engine::Animator*> animators;  // of the same items
    firstPerson::ItemChange* itemChange = nullptr;
    FixedTouchField* touchField = nullptr;
    firstPerson::PlayerController* player = nullptr;

private:
    void addItems() {
        SceneObject& arms = engine.createObject("Arms", pivot);
        for (const char* name : {"Lantern", "Hands", "Gun", "Axe"}) {
            SceneObject& item = engine.createObject(name, &arms);
            items.push_back(&item);
            animators.push_back(&item.addComponent<engine::Animator>());
        }
        arms.addComponent<engine::Animator>();
        itemChange = &arms.addComponent<firstPerson::ItemChange>();
        for (SceneObject* item : items)
            itemChange->Items.push_back(item);
    }

    void addLookArea() {
        SceneObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        SceneObject& area = engine.createObject("LookArea", &canvas);
        auto& rect = area.addComponent<engine::RectTransform>();
        rect.anchorMin = {0.5f, 0.f};
        rect.anchorMax = {1.f, 1.f};
        rect.sizeDelta = {0.f, 0.f};
        touchField = &area.addComponent<FixedTouchField>();
    }
};

}  // namespace firstPerson::testing
