#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioListener.h"

namespace engine {

struct AudioClip;
class AudioSource;
class Engine;
class SceneObject;

// The window's sound: every playing source of the scene, its clip and its one-shots, mixed at
// its volume, and a spatial source at the gains the listener's ears give it, into the device's
// queue (SDL's audio queue on the desktop, OpenAL's buffers in the
// browser), looping clips (the music) wrapping round. Called once a
// displayed frame; it keeps the queue a little ahead of the speakers and follows each sound with
// a playhead of its own, so the game's fixed steps never make it skip. Headless there is no
// mixer: sources keep their state all the same.
class AudioMixer {
public:
    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // False, with the reason, when the machine has no audio device to play on.
    bool open(std::string& error);
    // Tops the device's queue up with what the scene's sources play next.
    void mix(const Engine& engine);
    // The next `frames` sample frames of the scene's sounds, as interleaved stereo floats at
    // rate(), into `out`: what mix() queues, and what a test listens to without a device.
    void render(const Engine& engine, int frames, std::vector<float>& out);
    int rate() const { return rate_; }

private:
    struct Samples {
        std::vector<float> frames;  // interleaved stereo at the device's rate
    };
    // A sound's identity across frames: its source, and when it started.
    using SoundKey = std::pair<const AudioSource*, double>;

    void gather(const SceneObject& object);
    // A spatial sound is taken as one voice (its channels' mean) and placed by `ears`; any
    // other keeps its own channels, each at `ears`' gain.
    void mixSound(const SoundKey& key, const AudioClip& clip, double startPosition, EarGains ears,
                  bool spatial, bool loop, int frames);
    const Samples* samplesOf(const AudioClip& clip);
    // The WAV file's samples in the mix's format; false, with the reason, when they cannot be
    // read. The device's side: SDL converts on the desktop.
    bool decode(const std::string& wav, Samples& samples, std::string& error) const;

    static constexpr int kChannels = 2;

    std::uint32_t device_ = 0;  // SDL's audio device, the browser's OpenAL source; 0: none open
    int rate_ = 44100;
    std::vector<float> queued_;
    std::vector<float>* buffer_ = nullptr;  // the one render() fills
    std::map<const AudioClip*, Samples> samples_;
    std::map<SoundKey, double> playheads_;  // in sample frames
    std::map<SoundKey, bool> heardThisMix_;
    const Engine* engine_ = nullptr;
    const AudioListener* listener_ = nullptr;  // the one this mix is heard by, or none
    int framesToMix_ = 0;
};

}  // namespace engine
