#pragma once

#include "platform/core/Engine.h"

namespace engine {

// The class-wide `instance` of a behaviour that lives for the whole run: the first one made
// becomes the instance and is kept across scene loads; a later copy, which comes with a scene
// loaded later, destroys its own object at once so the first one goes on serving every scene.
//   class SoundManager : public Behaviour, public KeptSingleton<SoundManager> { ... };
//   void SoundManager::awake() { if (!claimInstance(*this)) return; ... }
template <class T>
class KeptSingleton {
public:
    static inline Ref<T> instance;

protected:
    // Returns whether `self` is the instance; when it is not, its object is already destroyed.
    static bool claimInstance(T& self) {
        if (instance && instance.get() != &self) {
            destroy(self.object());
            return false;
        }
        instance = &self;
        keepAcrossLoads(self.object());
        return true;
    }
};

}  // namespace engine
