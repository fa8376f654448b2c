#pragma once

#include <cstdint>
#include <vector>

#include "platform/ai/EnemyAI.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

// An enemy's voice, on its spatial source: a groan now and then while it stands, more often
// while it comes for the player, the sound of each blow it strikes, and a last groan as it
// falls. The gaps between groans vary by the enemy's own place, so a crowd never groans in
// step; the same run groans the same.
class EnemyVoice : public engine::Behaviour {
public:
    std::vector<const engine::AudioClip*> groans;
    const engine::AudioClip* blow = nullptr;
    float groanEvery = 7.f;          // seconds, standing
    float chasingGroanEvery = 3.5f;  // seconds, coming for the player

    // What the voice said since the scene began, for the tests.
    int groansMade() const { return groansMade_; }
    int blowsHeard() const { return blowsHeard_; }

    void start() override;
    void update() override;

    static void reflect(engine::Reflector<EnemyVoice>& r);

private:
    void groan();
    float nextGap();

    engine::Ref<engine::EnemyAI> ai;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> source;
    float untilGroan_ = 0.f;
    std::uint32_t seed_ = 0;
    int attacksSeen_ = 0;
    int groansMade_ = 0;
    int blowsHeard_ = 0;
    bool fell_ = false;
};
