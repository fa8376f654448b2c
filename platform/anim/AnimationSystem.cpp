#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/FigureRig.h"
#include "platform/anim/Tween.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace engine {

AnimationSystem& AnimationSystem::current() {
    return Engine::current().ensureSystem<AnimationSystem>();
}

void AnimationSystem::add(Tween& tween) {
    const bool known = std::any_of(playing_.begin(), playing_.end(),
                                   [&](const Ref<Tween>& entry) { return entry.get() == &tween; });
    if (!known) playing_.emplace_back(&tween);
}

void AnimationSystem::add(Animator& animator) {
    const bool known =
        std::any_of(animators_.begin(), animators_.end(),
                    [&](const Ref<Animator>& entry) { return entry.get() == &animator; });
    if (!known) animators_.emplace_back(&animator);
}

void AnimationSystem::add(FigureRig& rig) {
    const bool known = std::any_of(rigs_.begin(), rigs_.end(), [&](const Ref<FigureRig>& entry) {
        return entry.get() == &rig;
    });
    if (!known) rigs_.emplace_back(&rig);
}

void AnimationSystem::offset(SceneObject& target, const glm::vec3& position,
                             const glm::vec3& rotation) {
    Posed& posed = posedFor(target);
    posed.position += position;
    posed.rotation += rotation;
}

// By the target's address: a crowd's figures pose thousands of parts a frame. An address whose
// object has gone and been made again elsewhere finds its entry's target null, and is given a
// new entry.
AnimationSystem::Posed& AnimationSystem::posedFor(SceneObject& target) {
    auto found = posedAt_.find(&target);
    if (found != posedAt_.end() && posed_[found->second].target.get() == &target)
        return posed_[found->second];
    const Transform& at = target.transform();
    posedAt_[&target] = posed_.size();
    return posed_.emplace_back(Posed{.target = Ref<SceneObject>(&target),
                                     .restPosition = at.localPosition(),
                                     .restRotation = at.localRotation()});
}

// The main camera is looked for again twice a second, or at once when the one found is put
// away: the search walks every object of the scene, too much for every frame of a crowd. Until
// one is found (or after it is gone) every figure is posed every frame.
void AnimationSystem::findViewer() {
    constexpr int kLookEvery = 30;
    const Camera* camera = viewerCamera_.get();
    const bool putAway = camera && !camera->isActiveAndEnabled();
    if (putAway || ++framesSinceLook_ >= kLookEvery) {
        viewerCamera_ = Camera::main();
        camera = viewerCamera_.get();
        framesSinceLook_ = 0;
    }
    viewer_ = camera ? Viewer{true, camera->transform().position(), camera->transform().forward()}
                     : Viewer{};
}

void AnimationSystem::animate() {
    // By index: a tween's last step may play another tween, which joins the list.
    for (std::size_t i = 0; i < playing_.size(); ++i) {
        Tween* tween = playing_[i].get();
        if (tween && tween->isActiveAndEnabled()) tween->advanceAll();
    }
    std::erase_if(playing_, [](const Ref<Tween>& entry) { return !entry || !entry->isPlaying(); });
    animateClips();
}

// Every target a clip ever moved is posed in every frame, so one whose clips have all ended
// (or whose animator is hidden) is back at rest rather than left where its last clip put it.
void AnimationSystem::animateClips() {
    for (Posed& posed : posed_) {
        posed.position = glm::vec3(0.f);
        posed.rotation = glm::vec3(0.f);
    }
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* animator = animators_[i].get();
        if (animator && animator->isActiveAndEnabled()) animator->advanceClips(Time::deltaTime());
    }
    findViewer();
    for (std::size_t i = 0; i < rigs_.size(); ++i) {
        FigureRig* rig = rigs_[i].get();
        if (rig && rig->isActiveAndEnabled()) rig->advance(Time::deltaTime());
    }
    bool targetGone = false;
    for (const Posed& posed : posed_) {
        SceneObject* target = posed.target.get();
        if (!target) {
            targetGone = true;
            continue;
        }
        // A pose left as it was keeps the transform's change stamp, so a still target costs
        // what caches its world pose nothing.
        Transform& at = target->transform();
        const glm::vec3 position = posed.restPosition + posed.position;
        const glm::quat rotation =
            posed.rotation == glm::vec3(0.f)
                ? posed.restRotation
                : glm::normalize(posed.restRotation * quatFromEuler(posed.rotation));
        if (at.localPosition() != position) at.setLocalPosition(position);
        if (at.localRotation() != rotation) at.setLocalRotation(rotation);
    }
    std::erase_if(animators_, [](const Ref<Animator>& entry) { return !entry; });
    std::erase_if(rigs_, [](const Ref<FigureRig>& entry) { return !entry; });
    if (targetGone && std::erase_if(posed_, [](const Posed& entry) { return !entry.target; }) > 0) {
        posedAt_.clear();
        for (std::size_t i = 0; i < posed_.size(); ++i)
            posedAt_[posed_[i].target.get()] = i;
    }
}

}  // namespace engine
