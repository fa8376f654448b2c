#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace engine::testing {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
    Engine engine;
    Animator& animator = engine.createObject("Arms").addComponent<Animator>();
};

TEST_F(AnimatorTest, BoolsReadBackWhatWasWrittenAndFalseWhenNeverWritten) {
    EXPECT_FALSE(animator.getBool("isWalking"));
    animator.setBool("isWalking", true);
    animator.setBool("Hide", false);
    EXPECT_TRUE(animator.getBool("isWalking"));
    EXPECT_FALSE(animator.getBool("Hide"));
    EXPECT_FALSE(animator.getBool("iswalking")) << "names are case-sensitive";
    animator.setBool("isWalking", false);
    EXPECT_FALSE(animator.getBool("isWalking"));
    EXPECT_EQ(animator.bools().size(), 2u);
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilConsumedOrResetAndCountsEverySet) {
    EXPECT_FALSE(animator.getTrigger("isShooting"));
    animator.setTrigger("isShooting");
    animator.setTrigger("isShooting");
    EXPECT_TRUE(animator.getTrigger("isShooting"));
    EXPECT_EQ(animator.triggerCount("isShooting"), 2);
    EXPECT_FALSE(animator.getBool("isShooting")) << "triggers and bools are apart";

    EXPECT_TRUE(animator.consumeTrigger("isShooting"));
    EXPECT_FALSE(animator.consumeTrigger("isShooting"));
    animator.setTrigger("isReloading");
    animator.resetTrigger("isReloading");
    EXPECT_FALSE(animator.getTrigger("isReloading"));
    EXPECT_EQ(animator.triggerCount("isReloading"), 1);
}

TEST_F(AnimatorTest, ParametersSurviveDisablingTheController) {
    animator.setBool("Animate", true);
    animator.setEnabled(false);
    animator.setBool("START", true);
    animator.setEnabled(true);
    EXPECT_TRUE(animator.getBool("Animate"));
    EXPECT_TRUE(animator.getBool("START"));
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.tick(0.1);
    }

    Engine engine;
    SceneObject& object = engine.createObject("MuzzleFlash");
    ParticleSystem& particles = object.addComponent<ParticleSystem>();
};

TEST_F(ParticleSystemTest, ABurstPlaysForItsDurationOfGameTime) {
    ASSERT_FALSE(particles.isPlaying()) << "not played on awake by default";
    ASSERT_FLOAT_EQ(particles.duration(), 1.f);
    particles.play();
    run(9);
    EXPECT_TRUE(particles.isPlaying());
    Time::setTimeScale(0.f);
    run(20);
    EXPECT_TRUE(particles.isPlaying()) << "a paused game holds its particles";
    Time::setTimeScale(1.f);
    run(1);
    EXPECT_FALSE(particles.isPlaying());
}

TEST_F(ParticleSystemTest, PlayRestartsALoopPlaysUntilStoppedAndDeactivationStops) {
    particles.play();
    run(8);
    particles.play();
    run(8);
    EXPECT_TRUE(particles.isPlaying()) << "the second play counts from its own start";
    EXPECT_EQ(particles.playCount(), 2);

    particles.setLoop(true);
    run(50);
    EXPECT_TRUE(particles.isPlaying());
    particles.stop();
    EXPECT_FALSE(particles.isPlaying());

    particles.play();
    object.setActive(false);
    EXPECT_FALSE(particles.isPlaying());
}

}  // namespace
}  // namespace engine::testing
