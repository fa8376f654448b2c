#pragma once

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

// A simpler gun: each press of "Fire1", at most `fireRate` times a second of game time, flashes,
// sounds, plays its shot and casts a ray that only reports what it hit.
class GunController : public engine::Behaviour {
public:
    float damage = 10.f;  // read by nothing
    float range = 100.f;
    float fireRate = 15.f;
    engine::Ref<engine::ParticleSystem> fireEffect;
    engine::Ref<engine::Animator> gunAnimation;
    engine::Ref<engine::SceneObject> startingPos;
    engine::Ref<engine::AudioSource> gunSound;
    float nextTimeToFire = 0.f;

    void start() override;
    void update() override;

    void Shoot();

    static void reflect(engine::Reflector<GunController>& r);
};
