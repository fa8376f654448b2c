/*
 * Mixes the scene's playing clips and one-shots into a stereo float buffer and feeds it to SDL's
 * audio queue. mix() works out how many frames the queue lacks, render() walks the object tree
 * through gather(), and mixSound() adds each sound from its playhead, with samples that
 * samplesOf() decodes on first use. buffer_, engine_ and framesToMix_ carry render()'s arguments
 * down that walk, so render() must set them before gather() runs.
 */
#include "platform/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 2;
// How far ahead of the speakers the queue is kept: long enough to ride out a slow frame, short
// enough that a button's click follows the press.
constexpr double kQueueAheadSeconds = 0.06;

}  // namespace

AudioMixer::~AudioMixer() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (device_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = rate_;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (!device_) {
        error = std::string("no sound: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioMixer::mix(const Engine& engine) {
    if (!device_) return;
    // The queue's size is in bytes and a stereo float frame takes 8, so 8000 bytes are 1000
    // frames, and 2646 - 1000 = 1646 get rendered at 44100 Hz.
    const auto queuedFrames =
        static_cast<int>(SDL_GetQueuedAudioSize(device_) / (sizeof(float) * kChannels));
    const int frames = static_cast<int>(kQueueAheadSeconds * rate_) - queuedFrames;
    if (frames <= 0) return;
    render(engine, frames, queued_);
    SDL_QueueAudio(device_, queued_.data(), static_cast<Uint32>(queued_.size() * sizeof(float)));
}

void AudioMixer::render(const Engine& engine, int frames, std::vector<float>& out) {
    framesToMix_ = frames;
    out.assign(static_cast<std::size_t>(frames) * kChannels, 0.f);
    buffer_ = &out;
    engine_ = &engine;
    // Known sounds start out unheard; mixSound() sets the mark again for those it mixes, and what
    // is still false after the walk is dropped.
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
    // Clamped only once all sounds are summed: 0.8 and 0.7 meet as 1.5 and come out as 1.
    for (float& sample : out)
        sample = std::clamp(sample, -1.f, 1.f);
}

void AudioMixer::gather(const SceneObject& object) {
    // A destroyed or inactive object silences its whole subtree, while a disabled source silences
    // only itself and its children are still visited.
    if (object.isDestroyed() || !object.activeInHierarchy()) return;
    const auto* source = object.getComponent<AudioSource>();
    if (source && source->enabled()) {
        if (source->clip() && source->isPlaying() && source->time() < source->clip()->length)
            mixSound({source, source->startedAt()}, *source->clip(), source->time(),
                     source->volume(), source->loop(), framesToMix_);
        const double now = engine_->clock().liveTime;
        for (const AudioSource::OneShot& shot : source->oneShots()) {
            if (!shot.clip || now - shot.startedAt >= shot.clip->length) continue;
            // The key is -1 minus the start time, below zero for a start at zero or later, so it
            // never meets the key of the source's clip: both started at 2.0 s, the clip has 2.0
            // and the one-shot -3.0.
            mixSound({source, -1.0 - shot.startedAt}, *shot.clip, now - shot.startedAt,
                     source->volume() * shot.volumeScale, false, framesToMix_);
        }
    }
    for (const auto& child : object.children())
        gather(*child);
}

void AudioMixer::mixSound(const SoundKey& key, const AudioClip& clip, double startPosition,
                          float volume, bool loop, int frames) {
    const Samples* samples = samplesOf(clip);
    // Leaving here skips the heard mark, so a sound turned down to 0 loses its playhead and comes
    // back at the startPosition of that later mix.
    if (!samples || samples->frames.empty() || volume <= 0.f) return;
    const auto length = static_cast<double>(samples->frames.size() / kChannels);
    // startPosition counts only while the sound has no playhead: 0.5 s in becomes frame 22050 at
    // 44100 Hz. After that the playhead moves by the frames mixed, not by the clock.
    auto [playhead, added] = playheads_.try_emplace(key, startPosition * rate_);
    heardThisMix_[key] = true;
    double at = playhead->second;
    for (int frame = 0; frame < frames; ++frame, at += 1.0) {
        if (at >= length) {
            // The rest of the buffer keeps what other sounds put there, and the playhead stays at
            // the end, so further mixes of this sound add nothing.
            if (!loop) break;
            at = std::fmod(at, length);
        }
        const auto index = static_cast<std::size_t>(at) * kChannels;
        std::vector<float>& out = *buffer_;
        out[static_cast<std::size_t>(frame) * kChannels] += samples->frames[index] * volume;
        out[static_cast<std::size_t>(frame) * kChannels + 1] += samples->frames[index + 1] * volume;
    }
    playhead->second = at;
}

const AudioMixer::Samples* AudioMixer::samplesOf(const AudioClip& clip) {
    auto found = samples_.find(&clip);
    if (found != samples_.end()) return &found->second;
    // The entry goes in before the file is read, so a clip that fails keeps its empty samples and
    // is neither read nor logged again. Map entries do not move, so pointers returned earlier stay
    // valid as clips are added.
    Samples& samples = samples_[&clip];
    std::string wav;
    std::string error;
    if (!AudioClip::readFile(clip.file, wav, error)) {
        Log::error(error);
        return &samples;
    }
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &wavFormat,
                        &data, &length)) {
        Log::error("cannot play " + clip.file.string() + ": " + SDL_GetError());
        return &samples;
    }
    SDL_AudioCVT convert;
    SDL_BuildAudioCVT(&convert, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS,
                      kChannels, rate_);
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) *
                             static_cast<std::size_t>(std::max(convert.len_mult, 1)));
    std::copy(data, data + length, bytes.begin());
    SDL_FreeWAV(data);
    convert.buf = bytes.data();
    convert.len = static_cast<int>(length);
    int converted = convert.len;
    if (convert.needed) {
        SDL_ConvertAudio(&convert);
        converted = convert.len_cvt;
    }
    const auto floats = static_cast<std::size_t>(converted) / sizeof(float);
    // Only whole frames are kept, as mixSound() reads index + 1 for the right ear.
    samples.frames.resize(floats - floats % kChannels);
    std::memcpy(samples.frames.data(), bytes.data(), samples.frames.size() * sizeof(float));
    return &samples;
}

}  // namespace engine
