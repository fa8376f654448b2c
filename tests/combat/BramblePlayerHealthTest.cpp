/*
 * Puts a player's health through hits, refills and an enemy's blows, and checks the bar, the
 * damage effect, the sounds and the events that follow. Each test gets a fresh engine and scene
 * from the fixture, changes the health, advances the clock in fixed steps and reads the results.
 * The events are bound to particle bursts, so a burst's play count stands for the number of times
 * its event was raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/BramblePlayerHealth.h"
#include "platform/ai/EnemyAI.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/anim/Tween.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"

namespace {

using engine::SceneObject;

// A binding that plays `burst`: what the scene's events call here, so a test can count them.
engine::Binding playing(engine::ParticleSystem& burst) {
    engine::Binding binding;
    binding.target = &burst.object();
    binding.behaviourClass = burst.classInfo();
    // Looked up by name on the class, so the class has to be set first.
    binding.operation = binding.behaviourClass->op("Play");
    return binding;
}

engine::TweenSettings tweenWithId(const char* id, engine::TweenKind kind) {
    engine::TweenSettings tween;
    tween.id = id;
    tween.kind = kind;
    tween.value = {0, 1, 0};
    return tween;
}

// The player's object with its health, tweens and hurt sound; the bar, the damage effect, and
// a burst for each event to count them by.
class HealthTest : public ::testing::Test {
protected:
    // No step runs here, so a test can still change fields, such as CurrentHealth, before the
    // component's first frame. The effect starts hidden, so if it shows later a hit has shown it.
    HealthTest() {
        hurtSound.length = 0.5f;
        bar = &engine.createObject("Bar").addComponent<engine::Image>();
        effect = &engine.createObject("DamageEffect");
        effect->setActive(false);
        hurtBurst = &engine.createObject("Hurt").addComponent<engine::ParticleSystem>();
        deathBurst = &engine.createObject("Death").addComponent<engine::ParticleSystem>();
        player = &engine.createObject("Player");
        player->setTag("Player");
        source = &player->addComponent<engine::AudioSource>();
        tween = &player->addComponent<engine::Tween>();
        tween->setTweens({tweenWithId("Rotate", engine::TweenKind::Rotate),
                          tweenWithId("Move", engine::TweenKind::Move)});
        health = &player->addComponent<BramblePlayerHealth>();
        health->healthBar = bar;
        health->DamageEffect = effect;
        health->source = source;
        health->hurt = &hurtSound;
        health->DamageEvent.add(playing(*hurtBurst));
        health->DeathEvent.add(playing(*deathBurst));
    }

    // Rounds to the nearest whole number of steps; a plain cast would drop one when the division
    // lands just under a whole number.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / engine::Clock::fixedStep + 0.5); ++i)
            engine.tick(engine::Clock::fixedStep);
    }

    engine::Engine engine;
    engine::AudioClip hurtSound;
    engine::Image* bar;
    SceneObject* effect;
    engine::ParticleSystem* hurtBurst;
    engine::ParticleSystem* deathBurst;
    SceneObject* player;
    engine::AudioSource* source;
    engine::Tween* tween;
    BramblePlayerHealth* health;
};

TEST_F(HealthTest, EachHitLowersTheBarAndTheLastRunsTheDeathStepEveryTime) {
    struct Hit {
        float health;
        float bar;
        int deaths;
    };
    // Five hits of 30 from 100. The fourth takes 10 to -20: the health goes below zero while the
    // bar stops at it. The fifth strikes a player already dead and counts a second death.
    const Hit hits[] = {{70, 0.7f, 0}, {40, 0.4f, 0}, {10, 0.1f, 0}, {-20, 0.f, 1}, {-50, 0.f, 2}};
    run(0.02);
    EXPECT_EQ(bar->fillAmount(), 1.f);
    EXPECT_EQ(health->StartingHealth, 100.f);
    int hitCount = 0;
    for (const Hit& hit : hits) {
        // The trace's argument also advances the count, so the checks below see 1 on the first
        // hit.
        SCOPED_TRACE(++hitCount);
        const int soundsBefore = source->playCount();
        health->DamagePlayer(30);
        EXPECT_FLOAT_EQ(health->CurrentHealth, hit.health);
        EXPECT_FLOAT_EQ(bar->fillAmount(), hit.bar);
        EXPECT_EQ(deathBurst->playCount(), hit.deaths);
        EXPECT_EQ(hurtBurst->playCount(), hitCount);
        EXPECT_EQ(source->clip(), &hurtSound);
        EXPECT_EQ(source->playCount(), soundsBefore + 1);
        EXPECT_EQ(tween->isPlaying("Rotate") && tween->isPlaying("Move"), hit.deaths > 0);
        run(0.02);
    }
}

TEST_F(HealthTest, AHitOfExactlyTheHealthLeftIsDeath) {
    // Written before the first step and kept through it: the bar reads 25 of 100, not full. The
    // hit then leaves exactly 0, which must count as death just as a negative value does.
    health->CurrentHealth = 25.f;
    run(0.02);
    EXPECT_EQ(bar->fillAmount(), 0.25f);
    health->DamagePlayer(25);
    EXPECT_EQ(deathBurst->playCount(), 1);
}

TEST_F(HealthTest, TheDamageEffectLastsASecondFromTheFirstOfCloseHits) {
    run(0.02);
    health->DamagePlayer(10);
    EXPECT_TRUE(effect->activeSelf());
    run(0.5);
    health->DamagePlayer(10);
    // This ends 0.96 s after the first hit, and the next 0.04 completes the second. The later hit
    // does not extend it; its own hiding falls due at 1.5 s, inside the last run, which ends at
    // 1.6.
    run(0.46);
    EXPECT_TRUE(effect->activeSelf());
    run(0.04);
    EXPECT_FALSE(effect->activeSelf()) << "a second after the first hit";
    run(0.6);
    EXPECT_FALSE(effect->activeSelf()) << "the second hit's own hiding changes nothing";
}

TEST_F(HealthTest, APausedGameHoldsTheDamageEffectForTheRestOfItsSecond) {
    run(0.02);
    health->DamagePlayer(10);
    run(0.6);
    engine::Time::setTimeScale(0.f);
    // These steps add no scaled time, so the effect has still used only 0.6 s. The 0.36 after the
    // pause brings it to 0.96, still showing, and 0.06 more to 1.02, past its end.
    run(5.0);
    EXPECT_TRUE(effect->activeSelf());
    engine::Time::setTimeScale(1.f);
    run(0.36);
    EXPECT_TRUE(effect->activeSelf());
    run(0.06);
    EXPECT_FALSE(effect->activeSelf());
}

// The heart beats under a third of the health, whether the health fell by hits or rose by a
// pickup writing it; it stops when the health comes back or runs out.
TEST_F(HealthTest, TheHeartBeatsUnderLowHealthUntilItComesBackOrRunsOut) {
    engine::AudioClip beat;
    beat.length = 0.8f;
    auto& heart = engine.createObject("Heart").addComponent<engine::AudioSource>();
    heart.setClip(&beat);
    heart.setLoop(true);
    heart.stop();
    health->heartbeat = &heart;
    health->heartbeatBelow = 35.f;
    struct Step {
        const char* what;
        int damage;        // a hit, or
        float refilledTo;  // the pickup's write when no hit
        bool beats;
    };
    // The limit itself is silent: 35 does not beat and 34 does. At 0 the beat stops, though 0 is
    // under the limit.
    const Step steps[] = {
        {"full health", 0, 100.f, false},        {"hit to 70", 30, 0.f, false},
        {"hit to 35, the edge", 35, 0.f, false}, {"hit to 34", 1, 0.f, true},
        {"refilled to 60", 0, 60.f, false},      {"hit to 20", 40, 0.f, true},
        {"hit to none", 20, 0.f, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.damage > 0)
            health->DamagePlayer(step.damage);
        else
            health->CurrentHealth = step.refilledTo;
        // A refill only writes the field and calls nothing, so the heart can follow it only once
        // steps have run.
        run(0.1);
        EXPECT_EQ(heart.isPlaying(), step.beats);
    }
}

// The seam with the enemy AI: a zombie within reach of the player lands its blows on the health.
TEST_F(HealthTest, AnEnemyWithinReachStrikesTheHealthAtItsInterval) {
    SceneObject& ground = engine.createObject("Ground");
    ground.transform().setLocalPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
    player->transform().setLocalPosition({0, 1, 0});
    SceneObject& zombie = engine.createObject("Zombie");
    zombie.transform().setLocalPosition({0, 1.1f, 1.2f});
    zombie.addComponent<engine::CharacterController>().setRadius(0.4f);
    engine::EnemyAI& enemy = zombie.addComponent<engine::EnemyAI>();
    enemy.attackDamage = 30;
    enemy.attackInterval = 2.f;
    // The first blow lands within 0.1 s, without waiting out an interval, and takes 100 to 70. By
    // 2.1 s the second has made it 40, and a third is not yet due.
    run(0.1);
    EXPECT_EQ(health->CurrentHealth, 70.f);
    run(2.0);
    EXPECT_EQ(health->CurrentHealth, 40.f);
    EXPECT_EQ(hurtBurst->playCount(), 2);
}

}  // namespace
