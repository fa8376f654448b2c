/*
 * Carries a blow from `receiveEnemyHit` through `DamagePlayer` to the bar, sound, flash and
 * events, all within one call. The heartbeat is polled in `update` instead, so it also follows
 * writes to `CurrentHealth` that bypass `DamagePlayer`. Scene data reaches the fields and the two
 * operations by the names given in `reflect`.
 */
#include "combat/BramblePlayerHealth.h"

#include "combat/Flash.h"
#include "platform/anim/Tween.h"

REGISTER_BEHAVIOUR(BramblePlayerHealth);

namespace {

constexpr float kFullHealth = 100.f;

}  // namespace

void BramblePlayerHealth::reflect(engine::Reflector<BramblePlayerHealth>& r) {
    r.field("CurrentHealth", &BramblePlayerHealth::CurrentHealth)
        .field("healthBar", &BramblePlayerHealth::healthBar)
        .field("DamageEvent", &BramblePlayerHealth::DamageEvent)
        .field("DeathEvent", &BramblePlayerHealth::DeathEvent)
        .field("DamageEffect", &BramblePlayerHealth::DamageEffect)
        .field("source", &BramblePlayerHealth::source)
        .field("hurt", &BramblePlayerHealth::hurt)
        .field("heartbeat", &BramblePlayerHealth::heartbeat)
        .field("heartbeatBelow", &BramblePlayerHealth::heartbeatBelow)
        .op("DamagePlayer", &BramblePlayerHealth::DamagePlayer)
        .op("PlayerDeath", &BramblePlayerHealth::PlayerDeath);
}

void BramblePlayerHealth::start() {
    if (source) source->setClip(hurt);
    StartingHealth = CurrentHealth;
    showHealth();
}

// Read every frame, as the health pickup refills the health by writing it.
void BramblePlayerHealth::update() {
    if (!heartbeat) return;
    // Both bounds are strict: with the default threshold of 35, health 35 is silent, 34 beats and
    // 0 is silent.
    const bool weak = CurrentHealth > 0.f && CurrentHealth < heartbeatBelow;
    if (weak && !heartbeat->isPlaying()) heartbeat->play();
    if (!weak && heartbeat->isPlaying()) heartbeat->stop();
}

void BramblePlayerHealth::DamagePlayer(int damage) {
    // Not clamped: further hits take the health below zero.
    CurrentHealth -= static_cast<float>(damage);
    showHealth();
    if (source) {
        source->setClip(hurt);
        source->play();
    }
    ShowDamage();
    DamageEvent.invoke();
    // Tested after the damage event, so a listener that changes the health decides the outcome; 10
    // health hit for 25 gives -15 and dies.
    if (CurrentHealth <= 0.f) PlayerDeath();
}

void BramblePlayerHealth::PlayerDeath() {
    if (auto* tween = getComponent<engine::Tween>()) {
        tween->play("Rotate");
        tween->play("Move");
    }
    // Fires in the same call, with or without a tween on the object.
    DeathEvent.invoke();
}

// The bar keeps its fill within 0 and 1 itself.
void BramblePlayerHealth::showHealth() {
    if (healthBar) healthBar->setFillAmount(CurrentHealth / kFullHealth);
}

void BramblePlayerHealth::ShowDamage() {
    startSequence(flash(DamageEffect, 1.0));
}
