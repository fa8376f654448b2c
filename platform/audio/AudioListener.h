#pragma once

#include "platform/core/Registry.h"

namespace engine {

class AudioSource;

// What each ear takes of a sound: 1 is the sound as its clip and volume make it.
struct EarGains {
    float left = 1.f;
    float right = 1.f;
};

// Where the player hears from, normally on the player's camera. One should be live at a time;
// the frontend uses the first live one in scene order.
class AudioListener : public Behaviour {
public:
    // The first enabled listener of the running scene, or null.
    static AudioListener* current();

    // How this listener hears `source`: a spatial source by its distance and its side from
    // the listener's position and facing, any other source in full in both ears.
    EarGains gainsFor(const AudioSource& source) const;
    // The same for a listener that may be missing: with none, everything sounds in full.
    static EarGains gainsFor(const AudioListener* listener, const AudioSource& source);

    static void reflect(Reflector<AudioListener>& r);
};

}  // namespace engine
