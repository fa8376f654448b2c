#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Slider.h"

// Plays the interface sounds through its own audio source, at the stored sound volume.
class SoundManager : public engine::Behaviour, public engine::KeptSingleton<SoundManager> {
public:
    engine::Ref<engine::AudioSource> source;
    std::vector<const engine::AudioClip*> clips;  // 0 play button, 1 button, 2 message
    engine::Ref<engine::Slider> soundSlider;

    void awake() override;
    void start() override;
    void lateUpdate() override;

    void PlayButtonSound() { playClip(0); }
    void ButtonSound() { playClip(1); }
    void MessageSound() { playClip(2); }

    static void reflect(engine::Reflector<SoundManager>& r);

private:
    void playClip(std::size_t index);
};

// The sounds the menu and panel actions start with, when the sound manager is there.
void buttonSound();
void playButtonSound();
