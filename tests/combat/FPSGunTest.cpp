#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/FPSGun.h"
#include "platform/ai/EnemyAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace {

using engine::SceneObject;

// A gun held at the origin, aiming down the z axis at a reticle ten units away, with a clip of 6
// and 20 bullets; the scene's impact templates, the muzzle's light (off until a shot), the
// crosshair's hidden hit marker, and clips of known lengths.
class GunTest : public ::testing::Test {
protected:
    GunTest() {
        reloadSound.length = 1.f;
        shotSound.length = 0.3f;
        emptySound.length = 0.4f;
        eye = &engine.createObject("Eye").addComponent<engine::Camera>();
        eye->transform().setLocalPosition({0, 1.5f, -0.65f});  // behind the muzzle, as held
        normal = &engine.createObject("Normal");
        normal->transform().setLocalPosition({0, 1.5f, 10});
        engine.createObject("Mid", normal);
        zoomed = &engine.createObject("Zoomed");
        zoomed->transform().setLocalPosition({0, 1.5f, 10});
        engine.createObject("ZoomedMid", zoomed);
        zoomed->setActive(false);
        muzzle = &engine.createObject("Muzzle");
        muzzle->transform().setLocalPosition({0, 1.5f, 0});
        counter = &engine.createObject("Counter").addComponent<engine::Text>();
        blood = &engine.createObject("Blood");
        blood->setActive(false);
        dust = &engine.createObject("Dust");
        dust->setActive(false);
        muzzleLight = &muzzle->addComponent<engine::Light>();
        muzzleLight->setEnabled(false);
        marker = &engine.createObject("HitMarker");
        marker->setActive(false);

        SceneObject& held = engine.createObject("Gun");
        source = &held.addComponent<engine::AudioSource>();
        animator = &held.addComponent<engine::Animator>();
        flash = &held.addComponent<engine::ParticleSystem>();
        gun = &held.addComponent<FPSGun>();
        gun->mainEye = &eye->object();
        gun->normalShooting = normal;
        gun->zoomedShooting = zoomed;
        gun->reticleMidPoint = normal->child(0);
        gun->shootingPoint = muzzle;
        gun->muzzleFlash = flash;
        gun->soundClip = {&reloadSound, &shotSound, &emptySound};
        gun->bulletText = counter;
        gun->monsterbloodImpact = blood;
        gun->environmentImapct = dust;
        gun->muzzleLight = muzzleLight;
        gun->hitMarker = marker;
        gun->magazine = 20;
        gun->bulletsFirePerRound = 6;
        frame();
    }

    void frame() { engine.tick(engine::Clock::fixedStep); }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / engine::Clock::fixedStep + 0.5); ++i)
            frame();
    }
    // A key pressed for a frame, and a frame more for the counter.
    void press(engine::Key key) {
        engine::InputSystem::current().keyDown(key);
        frame();
        engine::InputSystem::current().keyUp(key);
        frame();
    }
    // Each shot waits for the gun to be ready and presses the shoot button for a frame; one
    // frame more shows the last shot on the counter, which is written at the start of a frame,
    // before the shot.
    void shoot(int shots = 1) {
        for (int i = 0; i < shots; ++i) {
            settle();
            gun->OnPointerDownShootPressed();
            frame();
            gun->OnPointerUpShootPressed();
        }
        frame();
    }
    void settle() {
        for (int wait = 0; wait < 1000 && (gun->isShooting || gun->isReloading); ++wait)
            frame();
    }
    // The shown copies of a hidden impact template.
    std::vector<SceneObject*> shown(const char* name) const {
        std::vector<SceneObject*> copies;
        for (SceneObject* root : engine.roots()) {
            if (!root->isDestroyed() && root->activeSelf() && root->name() == name)
                copies.push_back(root);
        }
        return copies;
    }
    int copiesOf(const char* name) const { return static_cast<int>(shown(name).size()); }

    engine::Engine engine;
    engine::AudioClip reloadSound, shotSound, emptySound;
    engine::Camera* eye;
    SceneObject* normal;
    SceneObject* zoomed;
    SceneObject* muzzle;
    engine::Text* counter;
    SceneObject* blood;
    SceneObject* dust;
    engine::Light* muzzleLight;
    SceneObject* marker;
    engine::AudioSource* source;
    engine::Animator* animator;
    engine::ParticleSystem* flash;
    FPSGun* gun;
};

TEST_F(GunTest, CountsTheClipAndTheReserveThroughEveryReload) {
    struct Round {
        int shots;
        const char* afterLastShot;
        const char* onceReady;  // the reload, if the round started one, is over
        int magazine;
        int clip;
    };
    const Round rounds[] = {
        {0, "6 / 14", "6 / 14", 20, 6}, {2, "4 / 14", "4 / 14", 20, 6},
        {4, "0 / 14", "6 / 8", 14, 6},  {6, "0 / 8", "6 / 2", 8, 6},
        {6, "0 / 2", "2 / 0", 2, 2},    {2, "0 / 0", "0 / 0", 0, 0},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.onceReady);
        shoot(round.shots);
        EXPECT_EQ(counter->text, round.afterLastShot);
        settle();
        EXPECT_EQ(counter->text, round.onceReady);
        EXPECT_EQ(gun->magazine, round.magazine);
        EXPECT_EQ(gun->bulletsFirePerRound, round.clip);
    }
    EXPECT_EQ(flash->playCount(), 20);
    EXPECT_EQ(animator->triggerCount("isReloading"), 4);
}

// The counter waits hidden, with its bullet, until the gun is first held and has a count for it.
TEST_F(GunTest, TheCounterShowsWhenTheGunIsTakenUp) {
    gun->object().setActive(false);
    counter->object().setActive(false);
    frame();
    EXPECT_FALSE(counter->object().activeSelf());
    gun->object().setActive(true);
    EXPECT_TRUE(counter->object().activeSelf());
    EXPECT_EQ(counter->text, "6 / 14");
}

TEST_F(GunTest, HoldingTheButtonFiresEveryHalfSecondAndWaitsOutTheReload) {
    gun->OnPointerDownShootPressed();
    run(1.9);
    EXPECT_EQ(gun->bulletShooted, 4) << "each shot the frame after the last one's half second";
    run(1.4);
    EXPECT_EQ(gun->bulletShooted, 0) << "half a second after the sixth shot the reload began";
    EXPECT_TRUE(gun->isReloading);
    run(4.8);
    EXPECT_EQ(gun->bulletShooted, 0);
    run(0.2);
    EXPECT_EQ(gun->bulletShooted, 1) << "the next shot five seconds after the reload began";
}

TEST_F(GunTest, TheReloadKeyRunsAWholeReloadAndTakesTheShotsFired) {
    press(engine::Key::R);
    EXPECT_TRUE(gun->isReloading);
    EXPECT_EQ(source->clip(), &reloadSound);
    EXPECT_EQ(counter->text, "6 / 14") << "a full clip changes no count";
    gun->OnPointerDownShootPressed();
    run(4.9);
    gun->OnPointerUpShootPressed();
    EXPECT_TRUE(gun->isReloading);
    EXPECT_EQ(gun->bulletShooted, 0) << "no shot while reloading";
    run(0.12);
    EXPECT_FALSE(gun->isReloading);

    shoot(2);
    settle();
    press(engine::Key::R);
    EXPECT_EQ(gun->magazine, 18);
    EXPECT_EQ(counter->text, "6 / 12");
}

TEST_F(GunTest, AnEmptyGunClicksWithoutCuttingItsClickShortAndWillNotReload) {
    gun->magazine = 0;
    const int playsBefore = source->playCount();
    gun->OnPointerDownShootPressed();
    run(0.3);
    EXPECT_EQ(source->clip(), &emptySound);
    EXPECT_EQ(source->playCount(), playsBefore + 1) << "held, but the click still sounds";
    run(0.2);
    EXPECT_EQ(source->playCount(), playsBefore + 2) << "once it ended, the next click";
    gun->OnPointerUpShootPressed();
    press(engine::Key::R);
    EXPECT_FALSE(gun->isReloading);
    EXPECT_EQ(animator->triggerCount("isReloading"), 0);
    EXPECT_EQ(gun->bulletShooted, 0);
}

TEST_F(GunTest, ASpentClipPutAwayBeforeItsReloadReloadsInsteadOfFiring) {
    shoot(6);
    gun->object().setActive(false);  // switched to another item within the half second
    run(1.0);
    gun->object().setActive(true);
    EXPECT_EQ(counter->text, "0 / 14");
    shoot();
    EXPECT_TRUE(gun->isReloading);
    EXPECT_EQ(gun->magazine, 14);
    EXPECT_EQ(counter->text, "6 / 8");
}

TEST_F(GunTest, AClipThatRanDryTakesUpAmmunitionPickedUpLater) {
    gun->magazine = 2;
    gun->bulletsFirePerRound = 2;
    shoot(2);
    settle();
    ASSERT_EQ(counter->text, "0 / 0");
    gun->magazine += 5;
    frame();
    EXPECT_EQ(counter->text, "0 / 5");
    shoot();
    EXPECT_TRUE(gun->isReloading) << "the trigger reloads what was picked up";
    settle();
    EXPECT_EQ(counter->text, "5 / 0");
    shoot();
    EXPECT_EQ(counter->text, "4 / 0");
}

TEST_F(GunTest, ZoomNarrowsTheViewAndAReloadWidensItWhileItLasts) {
    gun->Zooming();
    EXPECT_EQ(eye->fieldOfView(), 40.f);
    EXPECT_TRUE(zoomed->activeSelf());
    EXPECT_FALSE(normal->activeSelf());
    EXPECT_EQ(gun->reticleMidPoint.get(), zoomed->child(0));
    press(engine::Key::R);
    EXPECT_EQ(eye->fieldOfView(), 80.f);
    EXPECT_TRUE(normal->activeSelf());
    settle();
    EXPECT_EQ(eye->fieldOfView(), 40.f);
    EXPECT_TRUE(zoomed->activeSelf());
    gun->Zooming();
    EXPECT_EQ(eye->fieldOfView(), 80.f);
    EXPECT_EQ(gun->reticleMidPoint.get(), normal->child(0));
}

// What a shot down the z axis meets at z = 10: a box whose own tag, and whose body's tag, are
// those of the case, with an animator on the box, where an enemy's figure has its parts. A hurt
// enemy flinches ("hit" on its figure) and the crosshair marks the hit, the killing shot too.
struct Target {
    const char* name;
    const char* colliderTag;
    const char* bodyTag;  // null: the collider has no body of its own
    bool hurt;
    const char* impact;  // the template copied, or empty
    float health = 100.f;
};

class ShotTest : public GunTest, public ::testing::WithParamInterface<Target> {};

TEST_P(ShotTest, HurtsTheBodyAndMarksTheColliderByTheirTags) {
    const Target& target = GetParam();
    SceneObject* bodyObject = nullptr;
    SceneObject* parent = nullptr;
    if (target.bodyTag) {
        bodyObject = &engine.createObject("Body");
        bodyObject->setTag(target.bodyTag);
        bodyObject->transform().setLocalPosition({0, 1.5f, 10});
        bodyObject->addComponent<engine::RigidBody>().setStatic(true);
        parent = bodyObject;
    }
    SceneObject& struck = engine.createObject("Struck", parent);
    struck.setTag(target.colliderTag);
    if (!parent) struck.transform().setLocalPosition({0, 1.5f, 10});
    struck.addComponent<engine::BoxCollider>();
    engine::Animator& figure = struck.addComponent<engine::Animator>();
    engine::EnemyAI& enemy = (bodyObject ? *bodyObject : struck).addComponent<engine::EnemyAI>();
    enemy.health = target.health;
    frame();

    engine::LogCapture log;
    shoot();
    EXPECT_EQ(enemy.health, target.hurt ? target.health - 5.f : target.health);
    EXPECT_EQ(figure.triggerCount("hit"), target.hurt ? 1 : 0);
    EXPECT_EQ(marker->activeSelf(), target.hurt);
    EXPECT_EQ(copiesOf("Blood"), target.impact == std::string("Blood") ? 1 : 0);
    EXPECT_EQ(copiesOf("Dust"), target.impact == std::string("Dust") ? 1 : 0);
    for (SceneObject* copy : shown(target.impact)) {
        EXPECT_NEAR(copy->transform().position().z, 9.5f, 1e-3f) << "on the struck face";
        EXPECT_NEAR(copy->transform().forward().z, -1.f, 1e-3f) << "along its normal";
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "Struck");
    run(2.02);
    EXPECT_EQ(copiesOf("Blood") + copiesOf("Dust"), 0) << "impacts last two seconds";
    EXPECT_FALSE(marker->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ShotTest,
    ::testing::Values(Target{"Enemy", "Enemy", nullptr, true, "Blood"},
                      Target{"KilledEnemy", "Enemy", nullptr, true, "Blood", 5.f},
                      Target{"LimbOfAnEnemy", "Untagged", "Enemy", true, ""},
                      Target{"Environment", "Environment", nullptr, false, "Dust"},
                      Target{"Other", "Untagged", nullptr, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A zombie pressed against the player closes its body round the muzzle, 0.65 ahead of the eye;
// the shot, from the eye, still meets it on its near side.
TEST_F(GunTest, AZombieWhoseBodyClosesRoundTheMuzzleIsHit) {
    SceneObject& zombie = engine.createObject("Zombie");
    zombie.setTag("Enemy");
    zombie.transform().setLocalPosition({0, 1.5f, 0.15f});
    zombie.addComponent<engine::CharacterController>().setRadius(0.4f);
    engine::EnemyAI& enemy = zombie.addComponent<engine::EnemyAI>();
    frame();

    engine::LogCapture log;
    shoot();
    EXPECT_EQ(enemy.health, 95.f);
    ASSERT_EQ(shown("Blood").size(), 1u);
    EXPECT_NEAR(shown("Blood")[0]->transform().position().z, 0.15f - 0.4f, 1e-2f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Zombie");
}

// The flash's light and the hit marker last a moment of the shot, and go out with the gun when
// it is put away before their time.
TEST_F(GunTest, TheMuzzleLightAndTheHitMarkerGoOutAfterAMomentOrWithTheGun) {
    SceneObject& zombie = engine.createObject("Zombie");
    zombie.setTag("Enemy");
    zombie.transform().setLocalPosition({0, 1.5f, 10});
    zombie.addComponent<engine::BoxCollider>();
    zombie.addComponent<engine::EnemyAI>();
    frame();
    struct Case {
        const char* name;
        bool putAway;
        double after;
    };
    const Case cases[] = {{"lit for three steps", false, 0.04},
                          {"out after", false, 0.1},
                          {"the gun put away", true, 0.0}};
    for (const Case& moment : cases) {
        SCOPED_TRACE(moment.name);
        settle();
        gun->OnPointerDownShootPressed();
        frame();
        gun->OnPointerUpShootPressed();
        EXPECT_TRUE(muzzleLight->enabled());
        EXPECT_TRUE(marker->activeSelf());
        run(moment.after);
        if (moment.putAway) gun->object().setActive(false);
        const bool lit = moment.after < 0.06 && !moment.putAway;
        EXPECT_EQ(muzzleLight->enabled(), lit);
        EXPECT_EQ(marker->activeSelf(), !moment.putAway && moment.after < 0.2);
        gun->object().setActive(true);
        run(0.3);
        EXPECT_FALSE(muzzleLight->enabled());
        EXPECT_FALSE(marker->activeSelf());
    }
}

// The kick tilts the eye up, so the view jumps with the shot (the head bob eases it back), after
// the shot: a small target under the reticle is struck all the same.
TEST_F(GunTest, AShotKicksTheViewUpAfterItHasFlown) {
    SceneObject& target = engine.createObject("Target");
    target.setTag("Enemy");
    target.transform().setLocalPosition({0, 1.5f, 10});
    target.transform().setLocalScale(glm::vec3(0.1f));
    target.addComponent<engine::BoxCollider>();
    engine::EnemyAI& enemy = target.addComponent<engine::EnemyAI>();
    gun->viewKick = 3.f;
    frame();
    shoot();
    EXPECT_EQ(enemy.health, 95.f);
    EXPECT_NEAR(eye->transform().forward().y, std::sin(glm::radians(3.f)), 1e-4f);
}

TEST_F(GunTest, AMissLogsNothingButStillFires) {
    engine::LogCapture log;
    shoot();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(gun->bulletShooted, 1);
    EXPECT_EQ(flash->playCount(), 1);
    EXPECT_EQ(animator->triggerCount("isShooting"), 1);
    EXPECT_EQ(source->clip(), &shotSound);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(copiesOf("Blood") + copiesOf("Dust"), 0);
}

}  // namespace
