/*
 * Tests what the player sees and hears when hurt or when firing: the damage overlay, the lantern's
 * placeholder component and the simple gun. The fixture owns an engine and moves it on by whole
 * fixed steps of 0.02 s, so times in the tests become frame counts. SimpleGunTest puts a gun on
 * top of this, feeds it presses through the input system, and reads the results from the counters
 * of its animator, particles and audio source and from the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/BramblePlayerHealth.h"
#include "combat/DamageManager.h"
#include "combat/GunController.h"
#include "combat/LanternDamage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace {

using engine::SceneObject;

class HitFeedbackTest : public ::testing::Test {
protected:
    void frame() { engine.tick(engine::Clock::fixedStep); }
    // Adding 0.5 rounds to the nearest whole frame, so a quotient that lands just under a whole
    // number loses no frame: 0.3 s is 15 frames and 0.18 s is 9.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / engine::Clock::fixedStep + 0.5); ++i)
            frame();
    }

    engine::Engine engine;
};

TEST_F(HitFeedbackTest, TheOverlayHidesHalfASecondAfterTheFirstOfTwoCloseHurts) {
    SceneObject& overlay = engine.createObject("Overlay");
    overlay.setActive(false);
    DamageManager& manager = engine.createObject("Damage").addComponent<DamageManager>();
    manager.damageImage = &overlay;
    manager.TakeDamage();
    EXPECT_TRUE(overlay.activeSelf());
    run(0.3);
    manager.TakeDamage();
    // This reaches 0.48 s after the first hurt, just short of the half second; the next run makes
    // it 0.52 s. If the second hurt restarted the delay, the overlay would stay until 0.8 s.
    run(0.18);
    EXPECT_TRUE(overlay.activeSelf());
    run(0.04);
    EXPECT_FALSE(overlay.activeSelf());
    // Runs on past 0.8 s, half a second after the second hurt, so a late effect of that hurt would
    // show too.
    run(0.5);
    EXPECT_FALSE(overlay.activeSelf());
}

// The lantern's scenes carry the placeholder: it loads by its name and, placed on the lantern
// beside a player, leaves the lantern, its light and the player's health as they were.
TEST_F(HitFeedbackTest, TheLanternDamagePlaceholderLoadsAndChangesNothing) {
    const std::string scene = R"({"objects": [
      {"name": "Player", "tag": "Player", "components": [
        {"type": "BramblePlayerHealth", "CurrentHealth": 100}]},
      {"name": "Lantern", "transform": {"position": [0, 1, 0.5]}, "components": [
        {"type": "LanternDamage"}, {"type": "BoxCollider", "isTrigger": true}]}
    ]})";
    // The engine takes ownership of each root here; the path lookups below find nothing before
    // that.
    for (auto& root : engine::SceneFile::buildFromText(scene, "lantern.json", engine))
        engine.attach(std::move(root));
    SceneObject& lantern = *engine.find("/Lantern");
    ASSERT_NE(lantern.getComponent<LanternDamage>(), nullptr);
    run(1.0);
    EXPECT_TRUE(lantern.activeSelf());
    EXPECT_EQ(lantern.transform().position().z, 0.5f);
    EXPECT_TRUE(lantern.getComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(engine.find("/Player")->getComponent<BramblePlayerHealth>()->CurrentHealth, 100.f);
}

// A simple gun at head height aiming down the z axis, fired by "Fire1".
class SimpleGunTest : public HitFeedbackTest {
protected:
    SimpleGunTest() {
        sound.length = 0.1f;
        SceneObject& held = engine.createObject("Pistol");
        held.transform().setLocalPosition({0, 1.5f, 0});
        animator = &held.addComponent<engine::Animator>();
        effect = &held.addComponent<engine::ParticleSystem>();
        source = &held.addComponent<engine::AudioSource>();
        source->setClip(&sound);
        gun = &held.addComponent<GunController>();
        gun->fireEffect = effect;
        gun->gunSound = source;
        gun->startingPos = &held;
        frame();
    }
    // Presses "Fire1" in the next frame and holds it for `frames` frames.
    void pressFire(int frames = 1) {
        // The release comes after the last frame, so the button is down through all of them. The
        // callers here let at least one frame pass before pressing again.
        engine::InputSystem::current().buttonDown("Fire1");
        for (int i = 0; i < frames; ++i)
            frame();
        engine::InputSystem::current().buttonUp("Fire1");
    }
    int shots() const { return animator->triggerCount("isShooting"); }

    engine::AudioClip sound;
    engine::Animator* animator;
    engine::ParticleSystem* effect;
    engine::AudioSource* source;
    GunController* gun;
};

TEST_F(SimpleGunTest, FiresOnAPressAtMostAtItsFireRate) {
    // Only the difference is checked, so a sound played during set-up does not matter.
    const int soundsBefore = source->playCount();
    // Ten frames are 0.2 s, three times the shortest gap of a fifteenth of a second, so a gun that
    // repeated while held would show more than one shot.
    pressFire(10);
    EXPECT_EQ(shots(), 1) << "holding fires nothing more";
    run(0.2);
    pressFire();
    frame();
    pressFire();  // 0.04 s later: sooner than a fifteenth of a second
    EXPECT_EQ(shots(), 2);
    // The refused press must not restart the wait: the next one comes only 0.04 s after it, but
    // must fire.
    frame();
    pressFire();  // 0.08 s after the last shot
    EXPECT_EQ(shots(), 3);
    EXPECT_EQ(effect->playCount(), 3);
    EXPECT_EQ(source->playCount(), soundsBefore + 3);

    // The run uses up the wait, so the first press under the stopped clock may still fire. Game
    // time then stands still, and the other four presses find the wait unfinished.
    run(0.2);
    engine::Time::setTimeScale(0.f);
    for (int i = 0; i < 5; ++i) {
        pressFire();
        frame();
    }
    EXPECT_EQ(shots(), 4) << "while paused, at most one shot";
}

TEST_F(SimpleGunTest, ReportsTheBodyItHitAndNothingForAMiss) {
    engine::LogCapture log;
    // Shoot is called directly, without input. The effect plays even though nothing is hit.
    gun->Shoot();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(effect->playCount(), 1);

    SceneObject& crate = engine.createObject("Crate");
    crate.transform().setLocalPosition({0, 1.5f, 50});
    crate.addComponent<engine::RigidBody>().setStatic(true);
    SceneObject& lid = engine.createObject("Lid", &crate);
    // The body is on the crate and the collider on its child, so "Crate" in the log shows that the
    // gun names the body's object, not the collider's.
    lid.addComponent<engine::BoxCollider>();
    frame();
    gun->Shoot();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Crate");

    // The crate stands 50 units away, so a range of 40 ends short of it and the log keeps its one
    // line.
    gun->range = 40.f;
    gun->Shoot();
    EXPECT_EQ(log.lines().size(), 1u) << "beyond its range";
}

}  // namespace
