#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Registry.h"

namespace engine {

class Animator;

// Turns of a figure's six parts in degrees about each part's own axes, offsets from the pose the
// scene gave them: x swings a limb forward (negative) or back, y turns it, z rolls it sideways.
// The torso also rises or sinks by `rise` metres with the steps, and a body lying on its back
// settles `settle` metres toward its back (its -z) onto the ground it fell on.
struct FigurePose {
    glm::vec3 torso{0.f};
    glm::vec3 head{0.f};
    glm::vec3 leftArm{0.f};
    glm::vec3 rightArm{0.f};
    glm::vec3 leftLeg{0.f};
    glm::vec3 rightLeg{0.f};
    float rise = 0.f;
    float settle = 0.f;
};

// Where a figure is in its motions, all on game time.
struct FigureMotion {
    float time = 0.f;        // seconds it has been posed, from a head start of its own
    float phase = 0.f;       // of the gait, in cycles: one cycle is a step of each foot
    float cadence = 1.f;     // gait cycles a second
    float moving = 0.f;      // 0 standing, 1 at a walk or a run, easing between
    float running = 0.f;     // 0 walking, 1 running, easing between
    float striking = -1.f;   // seconds since the last blow began; below 0, none yet
    float flinching = -1.f;  // seconds since the last hit; below 0, none yet
    float fallen = 0.f;      // 0 standing, 1 lying dead
    float roused = 0.f;      // 0 until it first sets off, strikes or is hit, then easing to 1
};

// Rigid part animation for a figure built of parts (a torso with the head and arms under it, two
// legs), each part's origin at its joint. It plays what the animator of its object or an
// ancestor asks for, in the names the enemies' AI writes: a walk or a run ("isWalking",
// "isRunning") whose steps keep pace with the ground the figure covers, a blow reaching forward
// at each "Attack", a flinch at each "Hit" (or "hit", as the gun's feedback names it) and the
// limbs going slack as the body falls ("isDead"). Without an animator it stands, breathing.
// Triggers are read by their counts, never taken, so whatever else reads them still sees them.
//
// The pose is a function of the motion alone and the motion advances only on game time, so a
// paused game holds every figure and the same run poses them the same way.
//
// A crowd poses thousands of parts: a figure the camera sees near is posed every frame, one
// behind the camera or far off a few times a second (spread over the frames by where it
// stands), catching up with the time it missed. Without a camera every figure is posed each
// frame.
class FigureRig : public Behaviour {
public:
    Ref<SceneObject> torso;
    Ref<SceneObject> head;
    Ref<SceneObject> leftArm;
    Ref<SceneObject> rightArm;
    Ref<SceneObject> leftLeg;
    Ref<SceneObject> rightLeg;
    // Metres a full gait cycle covers at a walk; a run's cycle is half as long again.
    float stride = 1.4f;
    // Degrees the arms are held out in front of a hunting figure (a zombie's reach): a quarter
    // of it while it stands unroused, all of it once it has set off, struck or been hit.
    float reach = 0.f;
    // Degrees the torso rolls over onto each foot: a zombie's lurch.
    float lurch = 0.f;
    // 0 to 1: how much shorter the right leg's swing is than the left's.
    float limp = 0.f;
    // While it stands unroused, the right arm waves the player in.
    bool beckon = false;

    void onEnable() override;
    // One frame of `seconds` game time: the animation phase's call, which poses the parts.
    void advance(float seconds);

    static void reflect(Reflector<FigureRig>& r);

private:
    FigurePose poseFor(const FigureMotion& motion) const;
    void follow(float seconds);
    void readParameters(float seconds);
    void rouse(float seconds);
    void place();
    // Whether the time not yet posed is due to be, for where the camera sees the figure from.
    bool duePose() const;
    void apply(const FigurePose& pose);

    // A part as the scene placed it: its pose is an offset from this.
    struct Rest {
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    void posePart(SceneObject* part, const Rest& rest, const glm::vec3& move,
                  const glm::vec3& degrees) const;

    FigureMotion motion_;
    Ref<Animator> animator_;
    bool placed_ = false;
    bool posed_ = false;
    float unposed_ = 0.f;  // game seconds since the parts were last posed
    float unseenPoseEvery_ = 0.f;
    std::array<Rest, 6> rests_{};  // torso, head, left and right arm, left and right leg
    glm::vec3 lastPosition_{0.f};
    int strikesSeen_ = 0;
    int hitsSeen_ = 0;
};

}  // namespace engine
