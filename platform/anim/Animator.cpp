/*
 * Steps an animator's clips and turns them into offsets. Game code writes bools and triggers into
 * two maps; advanceClips then moves each clip's run, a time and a weight, by the rule its driving
 * parameter calls for, and pose samples the keys at that time, scales them by the weight and hands
 * them to the AnimationSystem. clips_ and runs_ pair up by index, so whatever replaces the clips
 * must resize the runs. Clips step in list order, so when two wait on one trigger the earlier
 * takes it.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/anim/AnimationSystem.h"

namespace engine {
namespace {

float clipSpeed(const AnimationClip& clip, const Animator& animator) {
    return !clip.fasterWhile.empty() && animator.getBool(clip.fasterWhile) ? clip.faster : 1.f;
}

}  // namespace

void ClipKey::reflect(StructReflector<ClipKey>& r) {
    r.field("time", &ClipKey::time)
        .field("position", &ClipKey::position)
        .field("rotation", &ClipKey::rotation);
}

void AnimationClip::reflect(StructReflector<AnimationClip>& r) {
    r.field("whileTrue", &AnimationClip::whileTrue)
        .field("onTrigger", &AnimationClip::onTrigger)
        .field("targets", &AnimationClip::targets)
        .field("keys", &AnimationClip::keys)
        .field("ease", &AnimationClip::ease)
        .field("loop", &AnimationClip::loop)
        .field("blend", &AnimationClip::blend)
        .field("fasterWhile", &AnimationClip::fasterWhile)
        .field("faster", &AnimationClip::faster);
}

// Relies on the ascending key times that check() demands. With linear easing and keys at 0 s (y 0)
// and 0.3 s (y -0.3), a time of 0.15 gives 0.5 along and y -0.15.
ClipKey AnimationClip::sample(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    // Finds the first key later than `time`. The returns above ensure that one exists and that
    // another comes before it, so `next - 1` is valid and the gap divided by is above zero.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const ClipKey& key) { return t < key.time; });
    const ClipKey& from = *(next - 1);
    const ClipKey& to = *next;
    const float along = applyEase(ease, (time - from.time) / (to.time - from.time));
    return {time, glm::mix(from.position, to.position, along),
            glm::mix(from.rotation, to.rotation, along)};
}

void AnimationClip::check() const {
    // Equal emptiness means both names are given or neither is.
    if (whileTrue.empty() == onTrigger.empty()) {
        throw DecodeError("",
                          "a clip plays \"whileTrue\" a bool or \"onTrigger\" a trigger: name "
                          "exactly one of them");
    }
    if (keys.empty()) throw DecodeError(".keys", "a clip needs at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string where = ".keys[" + std::to_string(i) + "].time";
        if (keys[i].time < 0.f)
            throw DecodeError(where,
                              "a key's time is 0 or more, got " + formatNumber(keys[i].time));
        // The binary search in sample needs ascending times.
        if (i > 0 && keys[i].time <= keys[i - 1].time) {
            throw DecodeError(where, "key times must increase: " + formatNumber(keys[i].time) +
                                         " after " + formatNumber(keys[i - 1].time));
        }
    }
    if (loop && !onTrigger.empty())
        throw DecodeError(".loop",
                          "a clip on a trigger plays once; only a \"whileTrue\" clip loops");
    // advanceLoop wraps the time by the duration, and a lone key at 0 leaves nothing to wrap.
    if (loop && duration() <= 0.f)
        throw DecodeError(".keys", "a looping clip needs keys that take some time");
    // Written as a negation so that NaN is refused too; `faster <= 0` would let it through.
    if (!(faster > 0.f))
        throw DecodeError(".faster", "must be above 0, got " + formatNumber(faster));
    if (!(blend >= 0.f))
        throw DecodeError(".blend", "must be 0 or more, got " + formatNumber(blend));
}

void Animator::setBool(std::string_view name, bool value) {
    auto found = bools_.find(name);
    if (found == bools_.end()) {
        bools_.emplace(std::string(name), value);
    } else {
        found->second = value;
    }
}

bool Animator::getBool(std::string_view name) const {
    auto found = bools_.find(name);
    return found != bools_.end() && found->second;
}

// Setting a trigger that is still set raises only the count: two sets before a clip looks give one
// play and a count of 2.
void Animator::setTrigger(std::string_view name) {
    auto found = triggers_.find(name);
    if (found == triggers_.end()) found = triggers_.emplace(std::string(name), Trigger{}).first;
    found->second.set = true;
    ++found->second.count;
}

// Leaves the count alone, so code that compares counts, as FigureRig does, still sees a trigger
// that a clip has already taken.
void Animator::resetTrigger(std::string_view name) {
    auto found = triggers_.find(name);
    if (found != triggers_.end()) found->second.set = false;
}

bool Animator::getTrigger(std::string_view name) const {
    auto found = triggers_.find(name);
    return found != triggers_.end() && found->second.set;
}

bool Animator::consumeTrigger(std::string_view name) {
    const bool wasSet = getTrigger(name);
    resetTrigger(name);
    return wasSet;
}

int Animator::triggerCount(std::string_view name) const {
    auto found = triggers_.find(name);
    return found == triggers_.end() ? 0 : found->second.count;
}

// Every run restarts, while bools and triggers stay. An animator that is not active joins the
// animation later, through onEnable.
void Animator::setClips(std::vector<AnimationClip> clips) {
    clips_ = std::move(clips);
    runs_.assign(clips_.size(), ClipRun{});
    if (isActiveAndEnabled() && !clips_.empty()) AnimationSystem::current().add(*this);
}

void Animator::onEnable() {
    if (!clips_.empty()) AnimationSystem::current().add(*this);
}

// A clip cut off by a hidden object starts from its first key when the object shows again.
void Animator::onDisable() {
    runs_.assign(clips_.size(), ClipRun{});
}

void Animator::advanceClips(float seconds) {
    // The scene fills the clips without going through setClips.
    if (runs_.size() != clips_.size()) runs_.resize(clips_.size());
    // Each clip is advanced before it is posed, so a parameter written earlier in the frame shows
    // in the same frame.
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        advance(clips_[i], runs_[i], seconds);
        pose(clips_[i], runs_[i]);
    }
}

void Animator::advance(const AnimationClip& clip, ClipRun& run, float seconds) {
    if (!clip.onTrigger.empty()) {
        advanceOnTrigger(clip, run, seconds);
    } else if (clip.loop) {
        advanceLoop(clip, run, seconds);
    } else {
        advanceWhileTrue(clip, run, seconds);
    }
}

// The weight stays 1 even while the bool is false, so a clip at rest still applies its first key's
// offsets. Turned round at 0.2 s, it needs 0.2 s at the same speed to get back.
void Animator::advanceWhileTrue(const AnimationClip& clip, ClipRun& run, float seconds) {
    const float step = seconds * clipSpeed(clip, *this);
    run.weight = 1.f;
    run.time = getBool(clip.whileTrue) ? std::min(run.time + step, clip.duration())
                                       : std::max(run.time - step, 0.f);
}

// The loop keeps its pace while it fades out, so the swing settles rather than stops.
void Animator::advanceLoop(const AnimationClip& clip, ClipRun& run, float seconds) {
    // With a blend of 0.2 s and a frame of 0.05 s the weight moves by 0.25, a full fade in four
    // frames; a blend of 0 switches at once. The fade ignores the clip's speed.
    const float fade = clip.blend > 0.f ? seconds / clip.blend : 1.f;
    run.weight = getBool(clip.whileTrue) ? std::min(run.weight + fade, 1.f)
                                         : std::max(run.weight - fade, 0.f);
    // Rewinding once faded out makes the next start begin at the first key, and leaving here keeps
    // a zero duration away from fmod.
    if (run.weight <= 0.f || clip.duration() <= 0.f) {
        run.time = 0.f;
        return;
    }
    // The remainder carries over: in a 1 s loop, 0.95 plus a step of 0.1 lands on 0.05, not on 0.
    run.time = std::fmod(run.time + seconds * clipSpeed(clip, *this), clip.duration());
}

// The frame the trigger is taken shows the first key; the frame after the last key, nothing.
void Animator::advanceOnTrigger(const AnimationClip& clip, ClipRun& run, float seconds) {
    // Taken even in mid-play, which restarts the clip.
    if (consumeTrigger(clip.onTrigger)) {
        run = {.time = 0.f, .weight = 1.f};
        return;
    }
    if (run.weight <= 0.f) return;
    // Tested before the step so the last key gets a frame of its own: a 0.3 s clip in steps of 0.2
    // shows 0, 0.2, 0.3, then nothing.
    if (run.time >= clip.duration()) {
        run.weight = 0.f;
        return;
    }
    run.time = std::min(run.time + seconds * clipSpeed(clip, *this), clip.duration());
}

void Animator::pose(const AnimationClip& clip, const ClipRun& run) {
    if (run.weight <= 0.f) return;
    const ClipKey at = clip.sample(run.time);
    const glm::vec3 position = at.position * run.weight;
    const glm::vec3 rotation = at.rotation * run.weight;
    AnimationSystem& animation = AnimationSystem::current();
    // Only an empty list means the animator's own object; a list whose references are all unset
    // moves nothing.
    if (clip.targets.empty()) animation.offset(object(), position, rotation);
    for (const Ref<SceneObject>& target : clip.targets) {
        if (target) animation.offset(*target, position, rotation);
    }
}

void Animator::reflect(Reflector<Animator>& r) {
    r.field("controller", &Animator::controller_).field("clips", &Animator::clips_);
}

REGISTER_BEHAVIOUR(Animator);

}  // namespace engine
