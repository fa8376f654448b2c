#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AudioClip;
class AudioSource;
class Engine;
class SceneObject;

// The window's sound: every playing source of the scene, its clip and its one-shots, mixed at
// its volume into SDL's audio queue, looping clips (the music) wrapping round. Called once a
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
    void mixSound(const SoundKey& key, const AudioClip& clip, double startPosition, float volume,
                  bool loop, int frames);
    const Samples* samplesOf(const AudioClip& clip);

    std::uint32_t device_ = 0;  // SDL's audio device; 0 while none is open
    int rate_ = 44100;
    std::vector<float> queued_;
    std::vector<float>* buffer_ = nullptr;  // the one render() fills
    std::map<const AudioClip*, Samples> samples_;
    std::map<SoundKey, double> playheads_;  // in sample frames
    std::map<SoundKey, bool> heardThisMix_;
    const Engine* engine_ = nullptr;
    int framesToMix_ = 0;
};

}  // namespace engine
