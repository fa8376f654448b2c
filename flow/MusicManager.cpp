/*
 * Looks up its audio source once, then copies the stored music volume to it every frame, full when
 * none is stored.
 */
#include "flow/MusicManager.h"

#include "flow/Progress.h"

REGISTER_BEHAVIOUR(MusicManager);

void MusicManager::reflect(engine::Reflector<MusicManager>&) {}

void MusicManager::awake() {
    source = getComponent<engine::AudioSource>();
    claimInstance(*this);
}

void MusicManager::lateUpdate() {
    if (source) source->setVolume(progress::volume(progress::kMusic, 1.f));
}
