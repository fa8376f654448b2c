#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

// Keeps its object's sound at its own level times the player's setting for that kind of sound:
// "Music" for the outcomes' music, "Sound" for the world's sounds (footsteps, the gun, the
// enemies, the night). Read anew every frame, as the menu's managers read theirs, so a slider's
// change is heard from the next frame on.
class VolumeSetting : public engine::Behaviour {
public:
    std::string setting = "Sound";
    float volume = 1.f;  // the sound's own level at a full setting

    void awake() override;
    void lateUpdate() override;

    static void reflect(engine::Reflector<VolumeSetting>& r);

private:
    void apply();

    engine::Ref<engine::AudioSource> source;
};
