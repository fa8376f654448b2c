#include "combat/EnemyVoice.h"

#include <cmath>
#include <cstdint>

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
    // Whole centimetres, so the same place gives the same voice on every machine.
    const glm::vec3 at = transform().position();
    seed_ = static_cast<std::uint32_t>(std::lround(at.x * 100.f)) * 73856093u ^
            static_cast<std::uint32_t>(std::lround(at.z * 100.f)) * 19349663u;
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

// Between three quarters and one and a quarter of the state's gap, drawn in integers (the same
// on every machine) from a sequence that starts at the enemy's place.
float EnemyVoice::nextGap() {
    const bool chasing = ai && ai->state() != engine::EnemyAI::State::Idle;
    const float gap = chasing ? chasingGroanEvery : groanEvery;
    seed_ = seed_ * 1664525u + 1013904223u;
    const float share = static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    return gap * (0.75f + 0.5f * share);
}
