#include "combat/FPSGun.h"

#include <algorithm>
#include <string>

#include "combat/Flash.h"
#include "platform/ai/EnemyAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

REGISTER_BEHAVIOUR(FPSGun);

namespace {

constexpr std::size_t kReloadSound = 0;
constexpr std::size_t kShotSound = 1;
constexpr std::size_t kEmptyGunSound = 2;
constexpr float kShotReach = 2000.f;
constexpr float kRagdollForce = 100.f;
constexpr float kNormalFieldOfView = 80.f;
constexpr float kZoomedFieldOfView = 40.f;
constexpr double kShotPause = 0.5;
constexpr double kReloadTime = 5.0;
constexpr float kImpactLifetime = 2.f;
// Three frames of the fixed step: long enough to be seen, short enough to read as a flash.
constexpr double kMuzzleLightTime = 0.06;
constexpr double kHitMarkerTime = 0.2;

}  // namespace

void FPSGun::reflect(engine::Reflector<FPSGun>& r) {
    r.field("mainEye", &FPSGun::mainEye)
        .field("normalShooting", &FPSGun::normalShooting)
        .field("zoomedShooting", &FPSGun::zoomedShooting)
        .field("reticleMidPoint", &FPSGun::reticleMidPoint)
        .field("shootingPoint", &FPSGun::shootingPoint)
        .field("muzzleFlash", &FPSGun::muzzleFlash)
        .field("soundClip", &FPSGun::soundClip)
        .field("shootPressed", &FPSGun::shootPressed)
        .field("isShooting", &FPSGun::isShooting)
        .field("isReloading", &FPSGun::isReloading)
        .field("isZoomed", &FPSGun::isZoomed)
        .field("magazine", &FPSGun::magazine)
        .field("bulletsFirePerRound", &FPSGun::bulletsFirePerRound)
        .field("bulletShooted", &FPSGun::bulletShooted)
        .field("bulletText", &FPSGun::bulletText)
        .field("DamageAmount", &FPSGun::DamageAmount)
        .field("monsterbloodImpact", &FPSGun::monsterbloodImpact)
        .field("environmentImapct", &FPSGun::environmentImapct)
        .field("layerMask", &FPSGun::layerMask)
        .field("muzzleLight", &FPSGun::muzzleLight)
        .field("viewKick", &FPSGun::viewKick)
        .field("hitMarker", &FPSGun::hitMarker)
        .op("OnPointerDownShootPressed", &FPSGun::OnPointerDownShootPressed)
        .op("OnPointerUpShootPressed", &FPSGun::OnPointerUpShootPressed)
        .op("Reloading", &FPSGun::Reloading)
        .op("Zooming", &FPSGun::Zooming);
}

void FPSGun::start() {
    bulletShooted = 0;
    gunAnimation = getComponent<engine::Animator>();
    source = getComponent<engine::AudioSource>();
    playClip(kReloadSound);
}

void FPSGun::onEnable() {
    // Switching away from the gun ended its waits; it comes back ready, whatever they were doing.
    isShooting = false;
    isReloading = false;
    refreshCounter();
    // The counter and its bullet wait hidden until the gun is first held, with a count to show.
    if (bulletText) bulletText->object().setActive(true);
}

// Putting the gun away ends the waits that would have put out the flash and the hit marker.
void FPSGun::onDisable() {
    if (muzzleLight) muzzleLight->setEnabled(false);
    engine::show(hitMarker, false);
}

void FPSGun::update() {
    refreshCounter();
    const bool ready = !isShooting && !isReloading;
    if ((engine::Input::getKeyDown(engine::Key::X) || shootPressed) && ready) pullTrigger();
    if (engine::Input::getKeyDown(engine::Key::R) && !isShooting && !isReloading && magazine != 0)
        Reloading();
}

void FPSGun::refreshCounter() {
    if (!bulletText) return;
    bulletText->text = std::to_string(bulletsFirePerRound - bulletShooted) + " / " +
                       std::to_string(std::max(magazine - bulletsFirePerRound, 0));
}

// A shot takes a loaded bullet. A spent clip with bullets still in reserve (the gun was put
// away in the half second after its last shot, or a clip that ran dry got ammunition) reloads
// instead, so the counts never go below zero.
void FPSGun::pullTrigger() {
    const int loaded = bulletsFirePerRound - bulletShooted;
    const int left = magazine - bulletShooted;
    if (loaded > 0 && left > 0) {
        fire();
    } else if (left > 0) {
        Reloading();
    } else {
        playEmptyGun();
    }
}

void FPSGun::fire() {
    flashMuzzle();
    ++bulletShooted;
    if (gunAnimation) gunAnimation->setTrigger("isShooting");
    playClip(kShotSound);
    isShooting = true;
    startSequence(WaitAfterShoot());

    if (!shootingPoint) return;
    engine::Transform& muzzle = shootingPoint->transform();
    if (reticleMidPoint) muzzle.lookAt(reticleMidPoint->transform().position());
    // The shot flies from the eye through the reticle's mid point, so it strikes what the player
    // sees under the reticle. From the muzzle, ahead of the player's body, it would start inside
    // a zombie pressed against the player (or a wall), and a ray passes out of what it starts in.
    const engine::Transform& eye = mainEye ? mainEye->transform() : muzzle;
    const glm::vec3 aim =
        reticleMidPoint ? reticleMidPoint->transform().position() : eye.position() + eye.forward();
    engine::RaycastHit hit;
    const bool struck = engine::Physics::raycast(eye.position(), aim - eye.position(), kShotReach,
                                                 static_cast<std::uint32_t>(layerMask), hit);
    kickView();
    if (!struck) return;
    hurtEnemy(hit);
    leaveImpact(hit);
    engine::Log::error(hit.collider->object().name());
}

void FPSGun::flashMuzzle() {
    if (muzzleFlash) muzzleFlash->play();
    if (muzzleLight) startSequence(LightMuzzle());
}

// After the shot has flown: the kick is what the shot does to the view, not to where it went. It
// turns the eye alone, and the head bob on the eye eases every turn of its own back to rest.
void FPSGun::kickView() {
    if (!mainEye || viewKick == 0.f) return;
    engine::Transform& eye = mainEye->transform();
    eye.setLocalRotation(eye.localRotation() * engine::quatFromEuler({-viewKick, 0.f, 0.f}));
}

// The body is hurt: a limb's collider passes the shot on to the enemy it belongs to, whose
// figure flinches on "hit", the killing shot's included, and the crosshair marks it.
void FPSGun::hurtEnemy(const engine::RaycastHit& hit) {
    if (!hit.body || !hit.body->compareTag("Enemy")) return;
    auto* enemy = hit.body->getComponent<engine::EnemyAI>();
    if (!enemy) return;
    enemy->ApplyDamage(static_cast<float>(DamageAmount), engine::TargetKind::Player, nullptr,
                       kRagdollForce, false);
    if (auto* figure = hit.body->getComponentInChildren<engine::Animator>(true)) {
        figure->setTrigger("hit");
    }
    if (hitMarker) startSequence(flash(hitMarker, kHitMarkerTime));
}

// The impact is left where the collider itself was struck, by what that collider is.
void FPSGun::leaveImpact(const engine::RaycastHit& hit) {
    const engine::SceneObject& struck = hit.collider->object();
    engine::SceneObject* impact = nullptr;
    if (struck.compareTag("Environment")) {
        impact = environmentImapct.get();
    } else if (struck.compareTag("Enemy")) {
        impact = monsterbloodImpact.get();
    }
    if (!impact) return;
    // The template waits hidden in the scene; its copy is shown where the shot struck.
    engine::SceneObject& copy = engine::instantiate(*impact);
    copy.transform().setPosition(hit.point);
    copy.transform().lookAt(hit.point + hit.normal);
    copy.setActive(true);
    engine::destroy(copy, kImpactLifetime);
}

void FPSGun::playClip(std::size_t index) {
    if (!source || index >= soundClip.size()) return;
    source->setClip(soundClip[index]);
    source->play();
}

// The click of an empty gun is heard through to its end, however long the button is held.
void FPSGun::playEmptyGun() {
    if (!source || kEmptyGunSound >= soundClip.size()) return;
    source->setClip(soundClip[kEmptyGunSound]);
    if (!source->isPlaying()) source->play();
}

void FPSGun::Reloading() {
    if (gunAnimation) gunAnimation->setTrigger("isReloading");
    playClip(kReloadSound);
    isReloading = true;
    if (isZoomed) aimWith(false);
    magazine -= bulletShooted;
    bulletShooted = 0;
    // Fewer bullets left than a clip holds: the clip shrinks to what is left, and never grows
    // back. A clip that ran dry (size 0) takes up whatever ammunition came since.
    if (bulletsFirePerRound == 0 || magazine / bulletsFirePerRound <= 0) {
        bulletsFirePerRound = magazine;
    }
    startSequence(WaitAfterReload());
}

void FPSGun::Zooming() {
    const bool zoomed = !isZoomed;
    aimWith(zoomed);
    const engine::Ref<engine::SceneObject>& aimingSet = zoomed ? zoomedShooting : normalShooting;
    if (aimingSet) reticleMidPoint = aimingSet->child(0);
    isZoomed = zoomed;
}

// The view and the aiming set of the zoomed or the normal aim; the reticle is left as it is.
void FPSGun::aimWith(bool zoomed) {
    if (mainEye) {
        if (auto* camera = mainEye->getComponent<engine::Camera>()) {
            camera->setFieldOfView(zoomed ? kZoomedFieldOfView : kNormalFieldOfView);
        }
    }
    engine::show(zoomedShooting, zoomed);
    engine::show(normalShooting, !zoomed);
}

engine::Sequence FPSGun::WaitAfterShoot() {
    co_await engine::wait(kShotPause);
    if (bulletShooted == bulletsFirePerRound && magazine != 0) Reloading();
    isShooting = false;
}

engine::Sequence FPSGun::LightMuzzle() {
    muzzleLight->setEnabled(true);
    co_await engine::wait(kMuzzleLightTime);
    if (muzzleLight) muzzleLight->setEnabled(false);
}

engine::Sequence FPSGun::WaitAfterReload() {
    co_await engine::wait(kReloadTime);
    isReloading = false;
    if (isZoomed) aimWith(true);
}
