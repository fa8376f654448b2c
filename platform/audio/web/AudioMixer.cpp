#include "platform/audio/AudioMixer.h"

namespace engine {

// The web build has no sound device yet: the game plays on silent, as on a machine without one,
// and the sources keep their state all the same.
AudioMixer::~AudioMixer() = default;

bool AudioMixer::open(std::string& error) {
    error = "no sound: the web build has no audio device";
    return false;
}

void AudioMixer::mix(const Engine& /*engine*/) {}

void AudioMixer::render(const Engine& /*engine*/, int frames, std::vector<float>& out) {
    out.assign(static_cast<std::size_t>(frames) * 2, 0.f);
}

}  // namespace engine
