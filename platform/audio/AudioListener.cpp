#include "platform/audio/AudioListener.h"

#include "platform/core/Engine.h"

namespace engine {

AudioListener* AudioListener::current() {
    for (SceneObject* root : Engine::current().roots()) {
        if (root->isDestroyed()) continue;
        for (AudioListener* listener : root->getComponentsInChildren<AudioListener>()) {
            if (listener->isActiveAndEnabled()) return listener;
        }
    }
    return nullptr;
}

void AudioListener::reflect(Reflector<AudioListener>&) {}

REGISTER_BEHAVIOUR(AudioListener);

}  // namespace engine
