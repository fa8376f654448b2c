#include "combat/EnemyVoice.h"

#include <cmath>

#include "platform/core/Time.h"

REGISTER_BEHAVIOUR(EnemyVoice);

void EnemyVoice::reflect(engine::Reflector<EnemyVoice>& r) {
    r.field("groans", &EnemyVoice::groans)
        .field("blow", &EnemyVoice::blow)
        .field("groanEvery", &EnemyVoice::groanEvery)
        .field("chasingGroanEvery", &EnemyVoice::chasingGroanEvery);
}

void EnemyVoice::start() {
    ai = getComponent<engine::EnemyAI>();
    animator = getComponent<engine::Animator>();
    source = getComponent<engine::AudioSource>();
    if (animator) attacksSeen_ = animator->triggerCount("Attack");
    const glm::vec3 at = transform().position();
    seed_ = at.x * 12.9898f + at.z * 78.233f;
    untilGroan_ = nextGap() * 0.5f;
}

void EnemyVoice::update() {
    if (!ai || !source) return;
    if (ai->isDead()) {
        if (!fell_) groan();
        fell_ = true;
        return;
    }
    // The blow is heard when the enemy strikes: its animator's attack trigger.
    const int attacks = animator ? animator->triggerCount("Attack") : 0;
    if (attacks > attacksSeen_ && blow) {
        source->playOneShot(blow);
        ++blowsHeard_;
    }
    attacksSeen_ = attacks;
    untilGroan_ -= engine::Time::deltaTime();
    if (untilGroan_ > 0.f) return;
    groan();
    untilGroan_ = nextGap();
}

void EnemyVoice::groan() {
    if (groans.empty()) return;
    source->playOneShot(groans[static_cast<std::size_t>(groansMade_) % groans.size()]);
    ++groansMade_;
}

// Between three quarters and one and a quarter of the state's gap, drawn from the enemy's
// place and how many groans it made.
float EnemyVoice::nextGap() {
    const bool chasing = ai && ai->state() != engine::EnemyAI::State::Idle;
    const float gap = chasing ? chasingGroanEvery : groanEvery;
    const float noise = std::sin(seed_ + static_cast<float>(groansMade_) * 7.31f) * 43758.547f;
    return gap * (0.75f + 0.5f * (noise - std::floor(noise)));
}
