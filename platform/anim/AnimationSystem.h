#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace engine {

class Tween;

// Moves every playing tween once a frame, in the animation phase after the late updates, so
// what a frame's behaviours and sequences decided is what the frame's motion shows, whatever
// the order of the objects. A tween joins when it is played and leaves once it has nothing
// left to play or is destroyed.
class AnimationSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Animation;

    // The animation of the current engine, added on first use.
    static AnimationSystem& current();

    void add(Tween& tween);
    void animate() override;

private:
    std::vector<Ref<Tween>> playing_;
};

}  // namespace engine
