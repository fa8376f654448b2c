#include "platform/anim/ParticleSystem.h"

#include "platform/core/Time.h"

namespace engine {
namespace {

// Frame times add up in floating point; a burst within this of its end has ended.
constexpr double kTimeSlack = 1e-6;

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
        .field("particleLifetime", &ParticleSystem::particleLifetime)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("spread", &ParticleSystem::spread)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
}

REGISTER_BEHAVIOUR(ParticleSystem);

}  // namespace engine
