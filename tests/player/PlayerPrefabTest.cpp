#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "combat/BramblePlayerHealth.h"
#include "combat/FPSGun.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "player/HandsHolder.h"
#include "player/HeadBob.h"
#include "player/ItemChange.h"
#include "player/MovementEffects.h"
#include "player/PlayerController.h"

namespace firstPerson::testing {
namespace {

// The wiring of the player prefab that no scenario sees: which animator hears which held item,
// and which pivot each turning behaviour has to itself. The arena places the prefab as the game
// scenes do.
class PlayerPrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.loadSceneNow("Arena"));
        engine.tick(engine::Clock::fixedStep);
        player = engine.find("/Player");
        ASSERT_NE(player, nullptr);
        controller = player->getComponent<PlayerController>();
        ASSERT_NE(controller, nullptr);
    }

    engine::Engine engine;
    engine::SceneObject* player = nullptr;
    PlayerController* controller = nullptr;
};

// The items are listed lantern, hands, gun, axe; the controller sets "isWalking" on the animator
// of the index held, so each item object must carry the animator the controller names for it.
TEST_F(PlayerPrefabTest, EachHeldItemCarriesTheAnimatorTheControllerNamesForIt) {
    const auto* items = player->getComponent<ItemChange>();
    ASSERT_NE(items, nullptr);
    const engine::Animator* expected[] = {controller->flashLightAnim.get(),
                                          controller->handsAnim.get(), controller->gunAnim.get(),
                                          controller->axeAnim.get()};
    ASSERT_EQ(items->Items.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(items->Items[i]->name());
        ASSERT_NE(expected[i], nullptr);
        EXPECT_EQ(items->Items[i]->getComponent<engine::Animator>(), expected[i]);
    }
    const auto* gun = items->Items[ItemChange::kGun]->getComponent<FPSGun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_NE(gun->normalShooting->child(0), nullptr);
    EXPECT_NE(gun->zoomedShooting->child(0), nullptr);
    EXPECT_GE(gun->soundClip.size(), 3u);
}

// The look, the sway and the bob each ease their object's rotation toward a pose of their own:
// on one object they would pull against each other. And the footsteps play on the body's
// source, so the hurt sound has a source of its own.
TEST_F(PlayerPrefabTest, EachTurningPivotAndEachVoiceHasOneOwner) {
    const engine::SceneObject* look = controller->Camera.get();
    const auto* sway = player->getComponentInChildren<MovementEffects>();
    const auto* bob = player->getComponentInChildren<HeadBob>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(sway, nullptr);
    ASSERT_NE(bob, nullptr);
    const std::set<const engine::SceneObject*> pivots{look, &sway->object(), &bob->object()};
    EXPECT_EQ(pivots.size(), 3u);
    EXPECT_NE(bob->getComponent<engine::Camera>(), nullptr) << "the view bobs with its pivot";

    const auto* health = player->getComponent<BramblePlayerHealth>();
    ASSERT_NE(health, nullptr);
    ASSERT_NE(health->source.get(), nullptr);
    EXPECT_NE(health->source.get(), player->getComponent<engine::AudioSource>());
}

// The run button is the phone's run key: held, the player runs and the hands swing wider, as
// after Left Shift; let go, it walks and they swing narrower.
TEST_F(PlayerPrefabTest, TheRunButtonRunsAndSwingsTheHandsAsTheRunKeyWould) {
    const auto* hands = player->getComponentInChildren<HandsHolder>();
    ASSERT_NE(hands, nullptr);
    const glm::vec2 button = engine.find("/Player/Canvas/RunButton")
                                 ->getComponent<engine::RectTransform>()
                                 ->screenRect()
                                 .center();
    engine::InputSystem& input = engine::InputSystem::current();
    // The tap runs the button's handlers in the next frame's UI events; the Left Shift it holds
    // is taken in as input in the frame after.
    input.touchDown(0, button);
    engine.tick(engine::Clock::fixedStep);
    engine.tick(engine::Clock::fixedStep);
    EXPECT_TRUE(controller->isRunning);
    EXPECT_FLOAT_EQ(hands->AmountValue, hands->Amount * hands->SprintAmount);
    input.touchUp(0, button);
    engine.tick(engine::Clock::fixedStep);
    engine.tick(engine::Clock::fixedStep);
    EXPECT_FALSE(controller->isRunning);
    EXPECT_FLOAT_EQ(hands->AmountValue, hands->Amount / hands->SprintAmount);
}

// The prefab's clips: a switch takes the held item down out of the view and brings the new one
// up to where it rests; a shot kicks the gun's muzzle up and lets it settle back. The arena's
// player carries the gun.
TEST_F(PlayerPrefabTest, ASwitchLowersAndRaisesTheArmsAndAShotKicksTheGun) {
    auto* items = player->getComponent<ItemChange>();
    ASSERT_NE(items, nullptr);
    engine::SceneObject* hands = items->Items[ItemChange::kEmptyHands].get();
    engine::SceneObject* gun = items->Items[ItemChange::kGun].get();
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
            engine.tick(engine::Clock::fixedStep);
    };
    frames(50);  // the starting item has come up
    const glm::vec3 handsRest = hands->transform().localPosition();
    const glm::vec3 gunRest = gun->transform().localPosition();

    items->SwitchToGun();
    float lowest = handsRest.y;
    for (int frame = 0; frame < 20 && hands->activeSelf(); ++frame) {
        frames(1);
        lowest = std::min(lowest, hands->transform().localPosition().y);
    }
    EXPECT_LT(lowest, handsRest.y - 0.25f) << "the empty hands went down";
    ASSERT_TRUE(gun->activeSelf());
    EXPECT_LT(gun->transform().localPosition().y, gunRest.y - 0.25f)
        << "the gun comes up from below";
    frames(20);
    EXPECT_EQ(gun->transform().localPosition(), gunRest);
    EXPECT_EQ(hands->transform().localPosition(), handsRest) << "put away at rest";

    auto* fps = gun->getComponent<FPSGun>();
    ASSERT_NE(fps, nullptr);
    fps->OnPointerDownShootPressed();
    frames(1);
    fps->OnPointerUpShootPressed();
    float highestMuzzle = 0.f;
    for (int frame = 0; frame < 10; ++frame) {
        frames(1);
        highestMuzzle = std::max(highestMuzzle,
                                 (gun->transform().localRotation() * glm::vec3(0.f, 0.f, 1.f)).y);
    }
    EXPECT_GT(highestMuzzle, 0.15f) << "the muzzle kicked up";
    frames(20);
    EXPECT_EQ(gun->transform().localPosition(), gunRest) << "settled back";
    EXPECT_NEAR((gun->transform().localRotation() * glm::vec3(0.f, 0.f, 1.f)).y, 0.f, 1e-5f);
}

// Where a held item shows: the screen rectangle around the corners of its pieces' boxes (a
// model's own bounds, a primitive's unit box). The hand holding it is left out: its forearm
// reaches in from beyond the screen's edge.
engine::ScreenRect onScreen(const engine::SceneObject& item, const engine::Camera& eye) {
    constexpr float kFar = std::numeric_limits<float>::max();
    engine::ScreenRect rect{{kFar, kFar}, {-kFar, -kFar}};
    for (const auto* piece : item.getComponentsInChildren<engine::MeshRenderer>()) {
        if (piece->object().name() == "Hand") continue;
        const glm::vec3 low = piece->mesh ? piece->mesh->boundsMin : glm::vec3(-0.5f);
        const glm::vec3 high = piece->mesh ? piece->mesh->boundsMax : glm::vec3(0.5f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 box{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                corner & 4 ? high.z : low.z};
            const glm::vec3 at = eye.worldToScreenPoint(piece->transform().transformPoint(box));
            rect.min = glm::min(rect.min, glm::vec2(at));
            rect.max = glm::max(rect.max, glm::vec2(at));
        }
    }
    return rect;
}

// The held lantern and gun, at rest, show whole on every screen shape the game ships for, the
// upright phone too; held sideways, the gun stays clear of the buttons in the bottom-right
// corner, where the thumb that fires and jumps would hide it.
TEST_F(PlayerPrefabTest, TheHeldLanternAndGunShowWholeAndClearOfTheThumbsButtons) {
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {720, 1280}, {900, 600}};
    const char* cornerButtons[] = {"JumpButton", "ShootButton", "ReloadButton", "BulletCounter"};
    auto* items = player->getComponent<ItemChange>();
    ASSERT_NE(items, nullptr);
    const auto* eye = engine.find("/Player/Head/Sway/Eye")->getComponent<engine::Camera>();
    ASSERT_NE(eye, nullptr);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
            engine.tick(engine::Clock::fixedStep);
    };
    frames(400);  // the hands settle from the eye down to where they rest in the first seconds
    for (const Shape& shape : shapes) {
        engine::Screen::setSize(shape.width, shape.height);
        const std::string name = std::to_string(shape.width) + " x " + std::to_string(shape.height);
        const bool sideways = shape.width > shape.height;
        for (auto [index, switchTo] : {std::pair{ItemChange::kLantern, &ItemChange::SwitchToLight},
                                       std::pair{ItemChange::kGun, &ItemChange::SwitchToGun}}) {
            (items->*switchTo)();
            frames(40);
            const engine::SceneObject& item = *items->Items[index];
            SCOPED_TRACE(name + ", " + item.name());
            const engine::ScreenRect rect = onScreen(item, *eye);
            SCOPED_TRACE("at (" + std::to_string(rect.min.x) + ", " + std::to_string(rect.min.y) +
                         ")-(" + std::to_string(rect.max.x) + ", " + std::to_string(rect.max.y) +
                         ")");
            EXPECT_GE(rect.min.x, 0.f);
            EXPECT_GE(rect.min.y, 0.f);
            EXPECT_LE(rect.max.x, static_cast<float>(shape.width));
            EXPECT_LE(rect.max.y, static_cast<float>(shape.height));
            if (!sideways) continue;
            for (const char* button : cornerButtons) {
                const auto* control = engine.find(std::string("/Player/Canvas/") + button)
                                          ->getComponent<engine::RectTransform>();
                EXPECT_FALSE(rect.overlaps(control->screenRect())) << "under " << button;
            }
        }
    }
}

}  // namespace
}  // namespace firstPerson::testing
