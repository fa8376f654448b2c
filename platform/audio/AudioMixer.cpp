#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

EarGains scaled(EarGains ears, float volume) {
    return {ears.left * volume, ears.right * volume};
}

}  // namespace

void AudioMixer::render(const Engine& engine, int frames, std::vector<float>& out) {
    framesToMix_ = frames;
    out.assign(static_cast<std::size_t>(frames) * kChannels, 0.f);
    buffer_ = &out;
    engine_ = &engine;
    listener_ = AudioListener::current();
    for (auto& [key, heard] : heardThisMix_)
        heard = false;
    for (const auto& root : engine.rootObjects())
        gather(*root);
    // A sound that stopped sounding lets its playhead go.
    for (auto it = heardThisMix_.begin(); it != heardThisMix_.end();) {
        if (it->second) {
            ++it;
            continue;
        }
        playheads_.erase(it->first);
        it = heardThisMix_.erase(it);
    }
    for (float& sample : out)
        sample = std::clamp(sample, -1.f, 1.f);
}

void AudioMixer::gather(const SceneObject& object) {
    if (object.isDestroyed() || !object.activeInHierarchy()) return;
    const auto* source = object.getComponent<AudioSource>();
    if (source && source->enabled()) {
        const EarGains ears = AudioListener::gainsFor(listener_, *source);
        if (source->clip() && source->isPlaying() && source->time() < source->clip()->length)
            mixSound({source, source->startedAt()}, *source->clip(), source->time(),
                     scaled(ears, source->volume()), source->spatial(), source->loop(),
                     framesToMix_);
        const double now = engine_->clock().liveTime;
        for (const AudioSource::OneShot& shot : source->oneShots()) {
            if (!shot.clip || now - shot.startedAt >= shot.clip->length) continue;
            mixSound({source, -1.0 - shot.startedAt}, *shot.clip, now - shot.startedAt,
                     scaled(ears, source->volume() * shot.volumeScale), source->spatial(), false,
                     framesToMix_);
        }
    }
    for (const auto& child : object.children())
        gather(*child);
}

void AudioMixer::mixSound(const SoundKey& key, const AudioClip& clip, double startPosition,
                          EarGains ears, bool spatial, bool loop, int frames) {
    const Samples* samples = samplesOf(clip);
    // A sound out of hearing keeps no playhead: it picks up from its source's time when it is
    // heard again.
    if (!samples || samples->frames.empty() || (ears.left <= 0.f && ears.right <= 0.f)) return;
    const auto length = static_cast<double>(samples->frames.size() / kChannels);
    auto [playhead, added] = playheads_.try_emplace(key, startPosition * rate_);
    heardThisMix_[key] = true;
    double at = playhead->second;
    for (int frame = 0; frame < frames; ++frame, at += 1.0) {
        if (at >= length) {
            if (!loop) break;
            at = std::fmod(at, length);
        }
        const auto index = static_cast<std::size_t>(at) * kChannels;
        float left = samples->frames[index];
        float right = samples->frames[index + 1];
        if (spatial) left = right = (left + right) * 0.5f;
        std::vector<float>& out = *buffer_;
        out[static_cast<std::size_t>(frame) * kChannels] += left * ears.left;
        out[static_cast<std::size_t>(frame) * kChannels + 1] += right * ears.right;
    }
    playhead->second = at;
}

const AudioMixer::Samples* AudioMixer::samplesOf(const AudioClip& clip) {
    auto found = samples_.find(&clip);
    if (found != samples_.end()) return &found->second;
    Samples& samples = samples_[&clip];
    std::string wav;
    std::string error;
    if (!AudioClip::readFile(clip.file, wav, error)) {
        Log::error(error);
        return &samples;
    }
    if (!decode(wav, samples, error))
        Log::error("cannot play " + clip.file.string() + ": " + error);
    return &samples;
}

}  // namespace engine
