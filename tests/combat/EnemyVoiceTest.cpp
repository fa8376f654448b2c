// An enemy's voice: groans from where it stands, more often as it comes, its blows, and a last
// groan as it falls.

#include <gtest/gtest.h>

#include <vector>

#include "combat/EnemyVoice.h"
#include "platform/ai/EnemyAI.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"

namespace {

using engine::SceneObject;

constexpr double kStep = 0.02;

// Flat ground, the player at the origin, and zombies with their voices along the z axis.
class EnemyVoiceTest : public ::testing::Test {
protected:
    // The ground's top is at y = 0 and it reaches 100 each way from the origin, so the farthest
    // zombie, at z = 60, still has floor under it.
    EnemyVoiceTest() {
        for (engine::AudioClip* clip : {&groanA, &groanB, &blow})
            clip->length = 1.f;
        SceneObject& ground = engine.createObject("Ground");
        ground.transform().setLocalPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().setSize({200, 1, 200});
        SceneObject& player = engine.createObject("Player");
        player.setTag("Player");
        player.setLayer(8);
        player.transform().setLocalPosition({0, 1, 0});
        player.addComponent<engine::CharacterController>().setRadius(0.4f);
    }

    // Builds the whole enemy without running a step, so the voice has its clips before its first
    // frame. The scene object owns the returned voice.
    EnemyVoice& zombieAt(float x, float z) {
        SceneObject& body = engine.createObject("Zombie");
        body.setTag("Enemy");
        body.setLayer(9);
        body.transform().setLocalPosition({x, 1.1f, z});
        body.addComponent<engine::CharacterController>().setRadius(0.4f);
        body.addComponent<engine::Animator>();
        body.addComponent<engine::AudioSource>().setSpatial(true);
        body.addComponent<engine::EnemyAI>();
        EnemyVoice& voice = body.addComponent<EnemyVoice>();
        voice.groans = {&groanA, &groanB};
        voice.blow = &blow;
        return voice;
    }

    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i)
            engine.tick(kStep);
    }

    engine::Engine engine;
    engine::AudioClip groanA, groanB, blow;
};

TEST_F(EnemyVoiceTest, AStandingEnemyGroansNowAndThenAndACrowdNotInStep) {
    EnemyVoice& near = zombieAt(-30.f, 40.f);  // out of sight: it stands
    EnemyVoice& far = zombieAt(30.f, 60.f);
    run(70.0);
    // Every 7 s give or take a quarter, from half a gap in.
    EXPECT_GE(near.groansMade(), 8);
    // Gaps run from 5.25 to 8.75 s. At the longest, the first groan comes at 4.375 s and seven
    // more fit in 70 s, making 8; at the shortest, the first comes at 2.625 s and twelve more fit,
    // making 13.
    EXPECT_LE(near.groansMade(), 13);
    EXPECT_EQ(near.blowsHeard(), 0);

    std::vector<int> nearTimes, farTimes;
    // A sample of one second is shorter than the shortest gap, so each list holds the seconds in
    // which that enemy groaned. Thirty seconds hold at least three groans, so an empty list means
    // a silent enemy and not an unlucky stretch.
    for (int second = 0; second < 30; ++second) {
        const int before = near.groansMade(), farBefore = far.groansMade();
        run(1.0);
        if (near.groansMade() > before) nearTimes.push_back(second);
        if (far.groansMade() > farBefore) farTimes.push_back(second);
    }
    EXPECT_FALSE(nearTimes.empty());
    EXPECT_NE(nearTimes, farTimes) << "two enemies do not groan in step";
    const auto* source = near.getComponent<engine::AudioSource>();
    for (const auto& shot : source->oneShots())
        EXPECT_TRUE(shot.clip == &groanA || shot.clip == &groanB);
}

TEST_F(EnemyVoiceTest, AnEnemyComingForThePlayerGroansMoreAndEachBlowIsHeard) {
    EnemyVoice& standing = zombieAt(-30.f, 40.f);
    EnemyVoice& striking = zombieAt(0.f, 1.2f);  // within reach: it strikes at its interval
    run(30.0);
    EXPECT_GT(striking.groansMade(), standing.groansMade());
    const auto* animator = striking.getComponent<engine::Animator>();
    // Makes sure there were blows to hear, since the equality below would also hold at none. Each
    // Attack trigger must be heard exactly once.
    EXPECT_GT(animator->triggerCount("Attack"), 5);
    EXPECT_EQ(striking.blowsHeard(), animator->triggerCount("Attack"));
}

TEST_F(EnemyVoiceTest, AFallingEnemyGroansOnceMoreAndThenIsSilent) {
    EnemyVoice& voice = zombieAt(-30.f, 40.f);
    run(1.0);
    const int before = voice.groansMade();
    // Ten times the 100 health an enemy starts with, so this one call fells it.
    voice.getComponent<engine::EnemyAI>()->ApplyDamage(1000.f, engine::TargetKind::Player, nullptr,
                                                       0.f, false);
    // A living enemy would groan at least six times in 60 s, so a rise of exactly one shows both
    // the last groan and the silence after it.
    run(60.0);
    EXPECT_EQ(voice.groansMade(), before + 1);
}

}  // namespace
