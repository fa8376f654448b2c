#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Tween.h"

namespace engine {

AnimationSystem& AnimationSystem::current() {
    return Engine::current().ensureSystem<AnimationSystem>();
}

void AnimationSystem::add(Tween& tween) {
    const bool known = std::any_of(playing_.begin(), playing_.end(),
                                   [&](const Ref<Tween>& entry) { return entry.get() == &tween; });
    if (!known) playing_.emplace_back(&tween);
}

void AnimationSystem::animate() {
    // By index: a tween's last step may play another tween, which joins the list.
    for (std::size_t i = 0; i < playing_.size(); ++i) {
        Tween* tween = playing_[i].get();
        if (tween && tween->isActiveAndEnabled()) tween->advanceAll();
    }
    std::erase_if(playing_, [](const Ref<Tween>& entry) { return !entry || !entry->isPlaying(); });
}

}  // namespace engine
