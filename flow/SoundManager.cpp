#include "flow/SoundManager.h"

#include "flow/Progress.h"

REGISTER_BEHAVIOUR(SoundManager);

void SoundManager::reflect(engine::Reflector<SoundManager>& r) {
    r.field("clips", &SoundManager::clips)
        .field("soundSlider", &SoundManager::soundSlider)
        .op("PlayButtonSound", &SoundManager::PlayButtonSound)
        .op("ButtonSound", &SoundManager::ButtonSound)
        .op("MessageSound", &SoundManager::MessageSound);
}

void SoundManager::awake() {
    claimInstance(*this);
}

void SoundManager::start() {
    source = getComponent<engine::AudioSource>();
    if (source && soundSlider) soundSlider->setValue(source->volume());
}

void SoundManager::lateUpdate() {
    // Read anew every frame, so a slider change is heard from the next frame on.
    if (source) source->setVolume(progress::volume(progress::kSound, 1.f));
}

void SoundManager::playClip(std::size_t index) {
    if (!source || index >= clips.size()) return;
    // Clearing the clip first cuts off whatever still plays, so the new sound starts afresh.
    source->setClip(nullptr);
    source->setClip(clips[index]);
    source->play();
}

void buttonSound() {
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->ButtonSound();
}

void playButtonSound() {
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayButtonSound();
}
