#pragma once

#include "platform/core/Engine.h"

namespace engine {

// A behaviour that lives for the whole run: the first one made takes `slot` and is kept across
// scene loads; a later copy, which comes with a scene loaded later, destroys its own object at
// once so the first goes on serving every scene. Returns whether `self` holds the slot.
template <class T>
bool claimKeptInstance(T& self, Ref<T>& slot) {
    if (slot && slot.get() != &self) {
        destroy(self.object());
        return false;
    }
    slot = &self;
    keepAcrossLoads(self.object());
    return true;
}

// The same with the usual class-wide `instance`:
//   class SoundManager : public Behaviour, public KeptSingleton<SoundManager> { ... };
//   void SoundManager::awake() { if (!claimInstance(*this)) return; ... }
template <class T>
class KeptSingleton {
public:
    static inline Ref<T> instance;

protected:
    static bool claimInstance(T& self) { return claimKeptInstance(self, instance); }
};

}  // namespace engine
