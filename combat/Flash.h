#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"

// Shows an overlay now and hides it `seconds` of game time later. Each flash hides it on its own
// time, so a second flash before the first has ended does not lengthen it; a paused game holds
// it on screen.
//   startSequence(flash(damageImage, 0.5));
inline engine::Sequence flash(engine::Ref<engine::SceneObject> overlay, double seconds) {
    engine::show(overlay, true);
    co_await engine::wait(seconds);
    engine::show(overlay, false);
}
