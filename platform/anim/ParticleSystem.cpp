#include "platform/anim/ParticleSystem.h"

#include "platform/core/Time.h"

namespace engine {
namespace {

// Frame times add up in floating point; a burst within this of its end has ended.
constexpr double kTimeSlack = 1e-6;

// Well above the shipped effects (a 25 a second stream of 1.2 s particles); each particle lives
// on the renderer's budget, so a file asking for millions is refused where it is written.
constexpr int kMaxBurst = 1000;
constexpr float kMaxRate = 1000.f;
constexpr float kMaxLifetime = 10.f;
constexpr float kMaxGrowth = 100.f;

}  // namespace

void ParticleSystem::play() {
    playing_ = true;
    startedAt_ = Time::time();
    ++playCount_;
}

void ParticleSystem::stop() {
    playing_ = false;
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    return loop_ || Time::time() - startedAt_ + kTimeSlack < duration_;
}

void ParticleSystem::onEnable() {
    if (playOnAwake_) play();
}

void ParticleSystem::onDisable() {
    stop();
}

void ParticleSystem::reflect(Reflector<ParticleSystem>& r) {
    r.field("duration", &ParticleSystem::duration_)
        .field("loop", &ParticleSystem::loop_)
        .field("playOnAwake", &ParticleSystem::playOnAwake_)
        .field("color", &ParticleSystem::color)
        .field("size", &ParticleSystem::size)
        .field("speed", &ParticleSystem::speed)
        .field("particleLifetime", &ParticleSystem::particleLifetime, 0.f, kMaxLifetime)
        .field("rate", &ParticleSystem::rate, 0.f, kMaxRate)
        .field("burst", &ParticleSystem::burst, 0, kMaxBurst)
        .field("spread", &ParticleSystem::spread)
        .field("gravity", &ParticleSystem::gravity)
        .field("growth", &ParticleSystem::growth, 0.f, kMaxGrowth)
        .field("additive", &ParticleSystem::additive)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
}

REGISTER_BEHAVIOUR(ParticleSystem);

}  // namespace engine
