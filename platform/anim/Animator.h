#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/Ease.h"
#include "platform/core/Registry.h"

namespace engine {

// Where a clip's targets are `time` seconds into it, as offsets from the pose the scene gave
// them: a move in their parent's space and a turn in degrees about their own axes.
struct ClipKey {
    float time = 0.f;
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};

    static void reflect(StructReflector<ClipKey>& r);
};

// A clip moves its targets through its keys, driven by one parameter of its animator:
//   {"whileTrue": "Hide", "targets": ["/Hands/Gun"], "ease": "InOutSine",
//    "keys": [{"time": 0}, {"time": 0.3, "position": [0, -0.3, 0], "rotation": [30, 0, 0]}]}
// Played "whileTrue" a bool, it runs toward its last key while the bool is true and back to its
// first while it is false, so a change halfway turns it round where it is; with "loop" it runs
// round and round while the bool is true and fades in and out over "blend" seconds. Played
// "onTrigger", it runs once from its first key to its last each time the trigger is set, taking
// the trigger. While the bool "fasterWhile" is true it runs "faster" times as fast (a walk
// quickening into a run). Without targets it moves the animator's own object.
struct AnimationClip {
    std::string whileTrue;
    std::string onTrigger;
    std::vector<Ref<SceneObject>> targets;
    std::vector<ClipKey> keys;
    Ease ease = Ease::Linear;  // between each key and the next
    bool loop = false;
    float blend = 0.2f;
    std::string fasterWhile;
    float faster = 1.f;

    float duration() const { return keys.empty() ? 0.f : keys.back().time; }
    // The offsets `time` seconds in, held at the first and the last key beyond them.
    ClipKey sample(float time) const;

    static void reflect(StructReflector<AnimationClip>& r);
    void check() const;
};

// An animation controller: named bools and triggers that the game writes, and the clips they
// play on the game's time, so a pause holds the arms where they are. A name is created by its
// first write; reading a name never written gives false. A trigger stays set until a clip (or
// the game, through consumeTrigger) takes it, or the game resets it. Parameters keep their
// values while the component is disabled; a disabled controller only stops animating, and its
// clips start over from their first key when it is enabled again.
class Animator : public Behaviour {
public:
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getTrigger(std::string_view name) const;
    // Takes a set trigger, as a transition does; false when it was not set.
    bool consumeTrigger(std::string_view name);
    // How many times the trigger was set since the controller was made: a trigger set twice in
    // a frame reads the same as once, the count tells them apart.
    int triggerCount(std::string_view name) const;

    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

    const std::vector<AnimationClip>& clips() const { return clips_; }
    // For code that builds an object without a scene file (tests, tools).
    void setClips(std::vector<AnimationClip> clips);

    void onEnable() override;
    void onDisable() override;
    // One frame's step of every clip, `seconds` of game time: the animation phase's call, which
    // hands each clip's offsets to the animation for its targets.
    void advanceClips(float seconds);

    static void reflect(Reflector<Animator>& r);

private:
    struct Trigger {
        bool set = false;
        int count = 0;
    };
    struct ClipRun {
        float time = 0.f;
        float weight = 0.f;  // how far the clip shows: a loop fades, a trigger's clip ends
    };

    void advance(const AnimationClip& clip, ClipRun& run, float seconds);
    void advanceWhileTrue(const AnimationClip& clip, ClipRun& run, float seconds);
    void advanceLoop(const AnimationClip& clip, ClipRun& run, float seconds);
    void advanceOnTrigger(const AnimationClip& clip, ClipRun& run, float seconds);
    void pose(const AnimationClip& clip, const ClipRun& run);

    // The animation the frontend plays; a name of scene content.
    std::string controller_;
    std::vector<AnimationClip> clips_;
    std::vector<ClipRun> runs_;

    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, Trigger, std::less<>> triggers_;
};

}  // namespace engine
