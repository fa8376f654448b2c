#include <benchmark/benchmark.h>

#include "CircleWalk.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/FixedTouchField.h"
#include "player/HandsHolder.h"
#include "player/HandsSmooth.h"
#include "player/HeadBob.h"
#include "player/ItemChange.h"
#include "player/MENU.h"
#include "player/MovementEffects.h"
#include "player/PlayerController.h"

namespace {

using namespace engine;
using namespace firstPerson;

// The player as a game scene carries it, on the ground of an otherwise empty level: the body
// with its controller, audio and held items, the camera pivot with the sway and the head bob,
// the hands, the look area and the pause.
class PlayerScene {
public:
    PlayerScene() {
        SceneObject& ground = engine.createObject("Ground");
        ground.transform().setLocalPosition({0.f, -0.5f, 0.f});
        ground.addComponent<BoxCollider>().setSize({100.f, 1.f, 100.f});

        SceneObject& body = engine.createObject("Player");
        body.transform().setLocalPosition({0.f, 1.1f, 0.f});
        body.addComponent<CharacterController>().setRadius(0.4f);
        body.addComponent<AudioSource>();
        SceneObject& pivot = engine.createObject("Pivot", &body);
        pivot.transform().setLocalPosition({0.f, 0.8f, 0.f});
        pivot.addComponent<Camera>();
        pivot.addComponent<MovementEffects>();
        pivot.addComponent<HeadBob>();
        SceneObject& hands = engine.createObject("Hands", &pivot);
        hands.transform().setLocalPosition({0.2f, -0.3f, 0.4f});
        hands.addComponent<HandsHolder>();
        hands.addComponent<HandsSmooth>();
        hands.addComponent<Animator>();
        auto& items = hands.addComponent<ItemChange>();
        auto& player = body.addComponent<PlayerController>();
        player.Camera = &pivot;
        std::vector<Ref<Animator>*> slots{&player.flashLightAnim, &player.handsAnim,
                                          &player.gunAnim, &player.axeAnim};
        for (Ref<Animator>* slot : slots) {
            SceneObject& item = engine.createObject("Item", &hands);
            items.Items.push_back(&item);
            *slot = &item.addComponent<Animator>();
        }

        SceneObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& area = engine.createObject("LookArea", &canvas);
        auto& rect = area.addComponent<RectTransform>();
        rect.anchorMin = {0.5f, 0.f};
        rect.anchorMax = {1.f, 1.f};
        rect.sizeDelta = {0.f, 0.f};
        player.touchpad = &area.addComponent<FixedTouchField>();
        engine.createObject("Menu").addComponent<MENU>().Player = &player;

        for (int frame = 0; frame < 60; ++frame)
            engine.tick(1.0 / 60.0);
    }

    Engine engine;
};

// A frame of the player walking its circle (see CircleWalk.h), bobbing and swaying, so it stays on
// the ground however long the run. Most of the frame is the controller's move; the behaviours'
// own steps are a small part of it.
void BM_PlayerFrame(benchmark::State& state) {
    PlayerScene scene;
    walkCircles(state, scene.engine);
}
BENCHMARK(BM_PlayerFrame);

}  // namespace
