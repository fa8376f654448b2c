#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace engine {
namespace {

// The ear away from a sound still hears this much of it, round the head.
constexpr float kFarEar = 0.25f;

// Full within the near edge, then the inverse of the distance (as sound spreads), eased to
// nothing at the far edge so a sound never stops with a jump as its source walks out of range.
float distanceGain(float distance, float nearEdge, float farEdge) {
    if (distance <= nearEdge) return 1.f;
    if (distance >= farEdge) return 0.f;
    return nearEdge / distance * (farEdge - distance) / (farEdge - nearEdge);
}

// An equal-power balance from the side the sound is on (-1 full left, 1 full right), scaled so
// a sound ahead or behind is full in both ears; the far ear keeps kFarEar.
EarGains balance(float side) {
    const float angle = (side + 1.f) * 0.25f * 3.14159265f;
    const auto ear = [](float share) {
        return kFarEar + (1.f - kFarEar) * std::min(1.f, share * std::sqrt(2.f));
    };
    return {ear(std::cos(angle)), ear(std::sin(angle))};
}

}  // namespace

AudioListener* AudioListener::current() {
    for (SceneObject* root : Engine::current().roots()) {
        if (root->isDestroyed()) continue;
        for (AudioListener* listener : root->getComponentsInChildren<AudioListener>()) {
            if (listener->isActiveAndEnabled()) return listener;
        }
    }
    return nullptr;
}

EarGains AudioListener::gainsFor(const AudioSource& source) const {
    if (!source.spatial()) return {};
    const glm::vec3 toSource = source.transform().position() - transform().position();
    const float distance = glm::length(toSource);
    const float gain = distanceGain(distance, source.minDistance(), source.maxDistance());
    // A sound on the listener's own head is in the middle.
    const float side = distance > 1e-4f ? glm::dot(toSource / distance, transform().right()) : 0.f;
    const EarGains ears = balance(std::clamp(side, -1.f, 1.f));
    return {ears.left * gain, ears.right * gain};
}

EarGains AudioListener::gainsFor(const AudioListener* listener, const AudioSource& source) {
    if (!listener) return {};
    return listener->gainsFor(source);
}

void AudioListener::reflect(Reflector<AudioListener>&) {}

REGISTER_BEHAVIOUR(AudioListener);

}  // namespace engine
