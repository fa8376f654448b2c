#pragma once

#include "platform/core/Registry.h"

namespace engine {

// Where the player hears from, normally on the player's camera. One should be live at a time;
// the frontend uses the first live one in scene order.
class AudioListener : public Behaviour {
public:
    // The first enabled listener of the running scene, or null.
    static AudioListener* current();

    static void reflect(Reflector<AudioListener>& r);
};

}  // namespace engine
