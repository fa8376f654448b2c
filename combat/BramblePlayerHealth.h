#pragma once

#include "platform/ai/PlayerHitReceiver.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Image.h"

// The player's health, on the player's object, where the enemies' blows land. Each hit lowers it,
// shows it on the bar, plays the hurt sound, flashes the damage effect for a second and fires the
// damage event; a hit that leaves none plays the death tweens and fires the death event. Nothing
// stops hits after death: each one runs the death step again. The health pickup refills it by
// writing `CurrentHealth` and the bar directly. Under `heartbeatBelow` the heart's looping source
// beats until the health comes back above it or runs out.
class BramblePlayerHealth : public engine::Behaviour, public engine::PlayerHitReceiver {
public:
    float CurrentHealth = 100.f;
    engine::Ref<engine::Image> healthBar;
    engine::SceneEvent DamageEvent;
    engine::SceneEvent DeathEvent;
    engine::Ref<engine::SceneObject> DamageEffect;
    engine::Ref<engine::AudioSource> source;
    const engine::AudioClip* hurt = nullptr;
    engine::Ref<engine::AudioSource> heartbeat;
    float heartbeatBelow = 35.f;
    float StartingHealth = 0.f;  // read by nothing

    void start() override;
    void update() override;

    void DamagePlayer(int damage);
    void PlayerDeath();

    void receiveEnemyHit(int damage) override { DamagePlayer(damage); }

    static void reflect(engine::Reflector<BramblePlayerHealth>& r);

private:
    void showHealth();
    void ShowDamage();
};
