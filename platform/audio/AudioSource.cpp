#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace engine {
namespace {

// Frame times add up in floating point; a sound within this of its end has ended, as the
// engine's own waits count it.
constexpr double kTimeSlack = 1e-6;

}  // namespace

void AudioSource::setClip(const AudioClip* clip) {
    if (clip == clip_) return;
    playing_ = false;
    clip_ = clip;
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
}

// The range keeps its order whatever a scene file says: a near edge of at least a few
// centimetres, a far one beyond it.
void AudioSource::setRange(float minDistance, float maxDistance) {
    minDistance_ = std::max(minDistance, 0.05f);
    maxDistance_ = std::max(maxDistance, minDistance_ + 0.05f);
}

void AudioSource::play() {
    ++playCount_;
    playing_ = clip_ != nullptr;
    startedAt_ = now();
}

void AudioSource::stop() {
    playing_ = false;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return clipSounding() || !activeOneShots().empty();
}

void AudioSource::playOneShot(const AudioClip* clip, float volumeScale) {
    if (!clip) return;
    std::erase_if(oneShots_, [this](const OneShot& shot) {
        return now() - shot.startedAt + kTimeSlack >= shot.clip->length;
    });
    oneShots_.push_back({clip, std::max(volumeScale, 0.f), now()});
}

float AudioSource::time() const {
    if (!clipSounding()) return 0.f;
    const double elapsed = now() - startedAt_;
    if (!loop_ || clip_->length <= 0.f) return static_cast<float>(elapsed);
    return static_cast<float>(std::fmod(elapsed, static_cast<double>(clip_->length)));
}

std::vector<AudioSource::OneShot> AudioSource::activeOneShots() const {
    std::vector<OneShot> sounding;
    for (const OneShot& shot : oneShots_) {
        if (now() - shot.startedAt + kTimeSlack < shot.clip->length) sounding.push_back(shot);
    }
    return sounding;
}

void AudioSource::awake() {
    setVolume(volume_);
    setRange(minDistance_, maxDistance_);
}

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() {
    stop();
}

// Live time: a sound stands still with the rest of the game in the hold and goes on from there.
double AudioSource::now() const {
    const Engine* engine = Engine::currentOrNull();
    return engine ? engine->clock().liveTime : 0.0;
}

// The clip sounds from play() until its length has passed in real time, or until stopped when
// the source loops. A clip of no length ends at once.
bool AudioSource::clipSounding() const {
    if (!playing_ || !clip_) return false;
    if (loop_) return clip_->length > 0.f;
    return now() - startedAt_ + kTimeSlack < clip_->length;
}

void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("loop", &AudioSource::loop_)
        .field("playOnAwake", &AudioSource::playOnAwake_)
        .field("spatial", &AudioSource::spatial_)
        .field("minDistance", &AudioSource::minDistance_)
        .field("maxDistance", &AudioSource::maxDistance_)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

REGISTER_BEHAVIOUR(AudioSource);

}  // namespace engine
