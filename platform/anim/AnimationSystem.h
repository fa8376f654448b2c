#pragma once

#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace engine {

class Animator;
class Camera;
class FigureRig;
class SceneObject;
class Tween;

// Moves every playing tween and every animator's clips once a frame, in the animation phase
// after the late updates, so what a frame's behaviours and sequences decided is what the
// frame's motion shows, whatever the order of the objects. A tween joins when it is played and
// leaves once it has nothing left to play or is destroyed; an animator with clips, and a
// figure's rig, joins when it is enabled and leaves when it is destroyed.
//
// Clips move their targets by offsets from the pose each target had when a clip first moved it,
// and the offsets of every clip on one target add up: the arms lowering for a switch and the gun
// kicking from a shot both show on the gun. A target belongs to the clips from then on; nothing
// else should move it. A figure's rig poses its own parts, which no clip moves.
class AnimationSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Animation;

    // The animation of the current engine, added on first use.
    static AnimationSystem& current();

    void add(Tween& tween);
    void add(Animator& animator);
    void add(FigureRig& rig);
    // A clip's share of this frame's pose of `target`: a move in its parent's space and a turn
    // in degrees about its own axes.
    void offset(SceneObject& target, const glm::vec3& position, const glm::vec3& rotation);
    void animate() override;

    // Where this frame's figures are seen from: the main camera's place and facing, read each
    // frame. With no camera (a headless test of one figure) `present` is false.
    struct Viewer {
        bool present = false;
        glm::vec3 position{0.f};
        glm::vec3 forward{0.f, 0.f, 1.f};
    };
    const Viewer& viewer() const { return viewer_; }

private:
    struct Posed {
        Ref<SceneObject> target;
        glm::vec3 restPosition{0.f};
        glm::quat restRotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 position{0.f};
        glm::vec3 rotation{0.f};
    };

    Posed& posedFor(SceneObject& target);
    void animateClips();
    void findViewer();

    std::vector<Ref<Tween>> playing_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<FigureRig>> rigs_;
    std::vector<Posed> posed_;
    std::unordered_map<const SceneObject*, std::size_t> posedAt_;
    Viewer viewer_;
    Ref<Camera> viewerCamera_;
    int framesSinceLook_ = 29;  // the first frame looks
};

}  // namespace engine
