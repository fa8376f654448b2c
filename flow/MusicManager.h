#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/Singleton.h"

// Keeps the music source at the stored music volume; the music itself is the source's own
// scene configuration.
class MusicManager : public engine::Behaviour, public engine::KeptSingleton<MusicManager> {
public:
    void awake() override;
    void lateUpdate() override;

    static void reflect(engine::Reflector<MusicManager>& r);

private:
    engine::Ref<engine::AudioSource> source;
};
