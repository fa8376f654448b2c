#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Light.h"
#include "platform/ui/Text.h"

// The player's gun, on the gun's held-item object, so it runs only while the gun is held. It
// fires one shot at a time while the shoot button is held (or X is pressed), counts the bullets
// loaded and in reserve on its counter, reloads by itself when a clip is spent (or on R), and
// zooms. A shot is a ray from the eye (mainEye; the shooting point without one) through the
// reticle's mid point: enemies it hits are hurt, and hits on enemies and on the environment leave
// a short-lived impact.
//
// What a player sees of a shot: the flash lights the muzzle for a few frames (muzzleLight), the
// view kicks up by viewKick degrees and the camera pivot's bob eases it back, and a shot that
// hurts an enemy shows the hit marker on the crosshair and sets the trigger "hit" on the
// enemy's animator, for its flinch.
class FPSGun : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> mainEye;
    engine::Ref<engine::SceneObject> normalShooting;
    engine::Ref<engine::SceneObject> zoomedShooting;
    engine::Ref<engine::SceneObject> reticleMidPoint;
    engine::Ref<engine::SceneObject> shootingPoint;
    engine::Ref<engine::ParticleSystem> muzzleFlash;
    std::vector<const engine::AudioClip*> soundClip;  // 0 reload, 1 shot, 2 empty gun
    bool shootPressed = false;
    bool isShooting = false;
    bool isReloading = false;
    bool isZoomed = false;
    int magazine = 0;             // bullets left as of the last reload, the loaded ones included
    int bulletsFirePerRound = 0;  // the clip's size
    int bulletShooted = 0;        // since the last reload
    engine::Ref<engine::Text> bulletText;
    int DamageAmount = 5;
    engine::Ref<engine::SceneObject> monsterbloodImpact;
    engine::Ref<engine::Animator> gunAnimation;
    engine::Ref<engine::SceneObject> environmentImapct;
    int layerMask = static_cast<int>(engine::Physics::kDefaultRaycastLayers);  // bits of layers
    engine::Ref<engine::Light> muzzleLight;
    float viewKick = 0.f;  // degrees, upward
    engine::Ref<engine::SceneObject> hitMarker;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void OnPointerDownShootPressed() { shootPressed = true; }
    void OnPointerUpShootPressed() { shootPressed = false; }
    void Reloading();
    void Zooming();

    static void reflect(engine::Reflector<FPSGun>& r);

private:
    void refreshCounter();
    void pullTrigger();
    void fire();
    void flashMuzzle();
    void kickView();
    void hurtEnemy(const engine::RaycastHit& hit);
    void leaveImpact(const engine::RaycastHit& hit);
    void playClip(std::size_t index);
    void playEmptyGun();
    void aimWith(bool zoomed);
    engine::Sequence WaitAfterShoot();
    engine::Sequence WaitAfterReload();
    engine::Sequence LightMuzzle();

    engine::Ref<engine::AudioSource> source;
};
