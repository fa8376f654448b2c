/*
 * Builds one scene from JSON text and checks that its settings reach the fields of the gun, the
 * player's health and the enemy. After a single tick the test reads numbers, a mask and sound
 * clips given by name. It then deals damage by calling the components directly, which fires the
 * event lists from the scene and shows that their paths lead to the right objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/BramblePlayerHealth.h"
#include "combat/FPSGun.h"
#include "platform/ai/EnemyAI.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"

namespace {

// Scenes set the combat behaviours by the names the code uses, and the old man's death reveals
// the key, as a chapter wires it.
TEST(CombatSceneSettingsTest, ScenesSetTheGunTheHealthAndTheEnemiesByName) {
    engine::Engine engine;
    const std::string scene = R"({"objects": [
      {"name": "Player", "tag": "Player", "components": [
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "BramblePlayerHealth", "CurrentHealth": 80, "healthBar": "/Bar",
         "DamageEffect": "/Effect", "source": "/Player", "hurt": "death",
         "DamageEvent": [], "DeathEvent": [{"target": "/Dead", "op": "SetActive", "arg": true}]}
      ], "children": [
        {"name": "Gun", "components": [
          {"type": "FPSGun", "magazine": 20, "bulletsFirePerRound": 6, "DamageAmount": 7,
           "layerMask": 257, "soundClip": ["start", "button", "message"],
           "shootingPoint": "/Player/Gun", "reticleMidPoint": "/Player/Gun"}]}]},
      {"name": "Bar", "components": [{"type": "Image"}]},
      {"name": "Effect", "active": false},
      {"name": "Dead", "active": false},
      {"name": "Key", "active": false},
      {"name": "Old Man", "tag": "Enemy", "transform": {"position": [0, 0, 30]}, "components": [
        {"type": "EnemyAI", "health": 40, "walkingSpeed": 1, "runningSpeed": 2.5,
         "sightRange": 8, "attackRange": 1.2, "attackDamage": 15, "attackInterval": 2,
         "hitReactionTime": 0.3,
         "onDeath": [{"target": "/Key", "op": "SetActive", "arg": true}]}]}
    ]})";
    for (auto& root : engine::SceneFile::buildFromText(scene, "combat.json", engine))
        engine.attach(std::move(root));
    engine.tick(engine::Clock::fixedStep);

    const auto& gun = *engine.find("/Player/Gun")->getComponent<FPSGun>();
    EXPECT_EQ(gun.magazine, 20);
    EXPECT_EQ(gun.bulletsFirePerRound, 6);
    EXPECT_EQ(gun.DamageAmount, 7);
    // 257 is 256 + 1, bits 0 and 8, so a mask cut to eight bits would read as 1.
    EXPECT_EQ(gun.layerMask, 257);
    // Stops the test on a wrong size, since the next line would read past the end of a shorter
    // list.
    ASSERT_EQ(gun.soundClip.size(), 3u);
    EXPECT_EQ(gun.soundClip[2]->name, "message");

    auto& health = *engine.find("/Player")->getComponent<BramblePlayerHealth>();
    EXPECT_EQ(health.CurrentHealth, 80.f);
    // The scene does not set StartingHealth; it follows the loaded CurrentHealth.
    EXPECT_EQ(health.StartingHealth, 80.f);
    EXPECT_EQ(health.hurt->name, "death");
    // The damage flash shows the effect on any blow; only the death event shows "/Dead".
    health.DamagePlayer(79);
    // 80 - 79 leaves 1 point, so the death event must not have fired yet. The next blow brings
    // health to exactly zero, which counts as death.
    EXPECT_FALSE(engine.find("/Dead")->activeSelf());
    health.DamagePlayer(1);
    EXPECT_TRUE(engine.find("/Dead")->activeSelf());

    auto& oldMan = *engine.find("/Old Man")->getComponent<engine::EnemyAI>();
    EXPECT_EQ(oldMan.attackDamage, 15);
    EXPECT_EQ(oldMan.sightRange, 8.f);
    // The blow equals the 40 points set in the scene, so one call kills and runs onDeath. With a
    // larger health the key would stay hidden.
    oldMan.ApplyDamage(40.f, engine::TargetKind::Player, nullptr, 100.f, false);
    EXPECT_TRUE(engine.find("/Key")->activeSelf());
}

}  // namespace
