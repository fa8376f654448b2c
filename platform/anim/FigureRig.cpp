#include "platform/anim/FigureRig.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

constexpr float kTau = 6.28318531f;
// The enemy AI's names, and the gun's for the hit it lands.
constexpr const char* kWalking = "isWalking";
constexpr const char* kRunning = "isRunning";
constexpr const char* kDead = "isDead";
constexpr const char* kStrike = "Attack";
constexpr const char* kHit = "Hit";
constexpr const char* kShotHit = "hit";
// A start or a stop, and a walk quickening into a run, take about a fifth of a second.
constexpr float kGaitEase = 5.f;
// How quickly the steps catch up with a change of pace, per second.
constexpr float kCadenceEase = 8.f;
// Gait cycles a second: a figure pressing against a wall still steps on the spot, and one
// carried off by a jump of its object does not spin its legs.
constexpr float kMinCadence = 0.6f;
constexpr float kMaxCadence = 2.4f;
// A blow: the arms are out within the first 0.12 s, held to 0.3 s and back by 0.7 s.
constexpr float kStrikeIn = 0.12f;
constexpr float kStrikeHold = 0.3f;
constexpr float kStrikeOut = 0.7f;
constexpr float kFlinchIn = 0.06f;
constexpr float kFlinchHold = 0.1f;
constexpr float kFlinchOut = 0.45f;
// As long as the AI's fall from standing to lying, so the limbs go slack as the body drops.
constexpr float kFallSeconds = 0.6f;
// A figure within the camera's view and nearer than the first distance is posed every frame, one
// in view within the second thirty times a second (it stands a tenth of the screen high or
// less); one outside the view or further off about every kUnseenPoseEvery seconds, where a
// stiffer step does not show. The view is taken as a cone 75 degrees each way round the
// camera's facing, wider than any screen shows, and a figure within a metre of its side counts
// as in it, so a turn of the view meets posed figures.
constexpr float kEveryFrameWithin = 10.f;
constexpr float kOftenWithin = 30.f;
constexpr float kOftenPoseEvery = 0.03f;
constexpr float kUnseenPoseEvery = 0.2f;
constexpr float kViewConeCosine = 0.26f;
constexpr float kBesideStillSeen = 1.f;

// The sine of `cycles` whole turns, to about four millionths: a crowd poses thousands of parts a
// frame, and the game's exact sine (the same to the last bit on every build) costs several
// times this polynomial, which needs no such care for what only shows. Only +, - and * on
// floats, so it too gives the same on every build.
float wave(float cycles) {
    constexpr float kHalfTurn = 3.14159265f;
    float x = kTau * (cycles - std::floor(cycles + 0.5f));  // within half a turn either way
    if (x > 0.5f * kHalfTurn) x = kHalfTurn - x;
    if (x < -0.5f * kHalfTurn) x = -kHalfTurn - x;
    const float x2 = x * x;
    return x * (1.f + x2 * (-1.f / 6.f +
                            x2 * (1.f / 120.f + x2 * (-1.f / 5040.f + x2 * (1.f / 362880.f)))));
}

// A turn of `degrees` about each of a part's own axes, as the transforms compose Euler angles
// (about y, then x, then z).
glm::quat partTurn(const glm::vec3& degrees) {
    const glm::vec3 halfCycles = degrees / 720.f;
    const auto about = [](float half, const glm::vec3& axis) {
        return glm::quat(wave(half + 0.25f), axis * wave(half));
    };
    return glm::normalize(about(halfCycles.y, {0.f, 1.f, 0.f}) *
                          about(halfCycles.x, {1.f, 0.f, 0.f}) *
                          about(halfCycles.z, {0.f, 0.f, 1.f}));
}

float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// The in-and-out sine ease, from 0 to 1 as x goes from 0 to 1.
float smooth(float x) {
    return 0.5f - 0.5f * wave(0.5f * std::clamp(x, 0.f, 1.f) + 0.25f);
}

// 0 before it starts and after `out`; up over `in`, held until `hold`, down until `out`.
float envelope(float since, float in, float hold, float out) {
    if (since < 0.f || since >= out) return 0.f;
    if (since < in) return smooth(since / in);
    if (since < hold) return 1.f;
    return 1.f - smooth((since - hold) / (out - hold));
}

// A shot sets both: the AI's hit and the gun's. Either shows as one flinch.
int hitsOn(const Animator& animator) {
    return animator.triggerCount(kHit) + animator.triggerCount(kShotHit);
}

float fraction(float x) {
    return x - std::floor(x);
}

// Where a figure's own turn, as its seconds, begins: figures placed apart do not step, sway and
// breathe in step with each other, and the same place always gives the same start.
float headStart(const glm::vec3& at) {
    return fraction(at.x * 0.37f + at.z * 0.61f);
}

// The limbs of a body lying on its back: the arms flung out on the ground above the head, the
// legs apart, the head rolled to one side. The AI lays the body's capsule on the ground; the
// figure, thinner than the capsule, settles the rest of the way onto its back.
FigurePose slackPose() {
    FigurePose dead;
    dead.head = {-10.f, 35.f, 15.f};
    dead.leftArm = {-165.f, 0.f, -35.f};
    dead.rightArm = {-175.f, 0.f, 30.f};
    dead.leftLeg = {-6.f, 0.f, -10.f};
    dead.rightLeg = {3.f, 0.f, 14.f};
    dead.settle = 0.3f;
    return dead;
}

FigurePose mixPoses(const FigurePose& a, const FigurePose& b, float k) {
    return {glm::mix(a.torso, b.torso, k),     glm::mix(a.head, b.head, k),
            glm::mix(a.leftArm, b.leftArm, k), glm::mix(a.rightArm, b.rightArm, k),
            glm::mix(a.leftLeg, b.leftLeg, k), glm::mix(a.rightLeg, b.rightLeg, k),
            glm::mix(a.rise, b.rise, k),       glm::mix(a.settle, b.settle, k)};
}

}  // namespace

void FigureRig::reflect(Reflector<FigureRig>& r) {
    r.field("torso", &FigureRig::torso)
        .field("head", &FigureRig::head)
        .field("leftArm", &FigureRig::leftArm)
        .field("rightArm", &FigureRig::rightArm)
        .field("leftLeg", &FigureRig::leftLeg)
        .field("rightLeg", &FigureRig::rightLeg)
        .field("stride", &FigureRig::stride)
        .field("reach", &FigureRig::reach)
        .field("lurch", &FigureRig::lurch)
        .field("limp", &FigureRig::limp)
        .field("beckon", &FigureRig::beckon);
}
REGISTER_BEHAVIOUR(FigureRig);

void FigureRig::onEnable() {
    AnimationSystem::current().add(*this);
}

void FigureRig::advance(float seconds) {
    if (!placed_) place();
    unposed_ += seconds;
    if (posed_ && (unposed_ == 0.f || !duePose())) return;
    const float step = unposed_;
    unposed_ = 0.f;
    if (step > 0.f) {
        readParameters(step);
        rouse(step);
        follow(step);
    }
    apply(poseFor(motion_));
    posed_ = true;
}

void FigureRig::place() {
    placed_ = true;
    animator_ = object().getComponentInParent<Animator>();
    lastPosition_ = transform().position();
    motion_.time = 10.f * headStart(lastPosition_);
    motion_.phase = headStart(lastPosition_);
    // Each unseen figure keeps a beat of its own, so a crowd's poses spread over the frames.
    unseenPoseEvery_ = kUnseenPoseEvery * (0.5f + headStart(lastPosition_));
    const Ref<SceneObject>* parts[] = {&torso, &head, &leftArm, &rightArm, &leftLeg, &rightLeg};
    for (std::size_t i = 0; i < rests_.size(); ++i) {
        if (SceneObject* part = parts[i]->get())
            rests_[i] = {part->transform().localPosition(), part->transform().localRotation()};
    }
}

bool FigureRig::duePose() const {
    const AnimationSystem::Viewer& viewer = AnimationSystem::current().viewer();
    if (!viewer.present) return true;
    const glm::vec3 fromViewer = transform().position() - viewer.position;
    const float distance = glm::length(fromViewer);
    const bool inView =
        glm::dot(fromViewer, viewer.forward) > kViewConeCosine * distance - kBesideStillSeen;
    if (inView && distance < kEveryFrameWithin) return true;
    return unposed_ >= (inView && distance < kOftenWithin ? kOftenPoseEvery : unseenPoseEvery_);
}

void FigureRig::readParameters(float seconds) {
    const bool walking = animator_ && animator_->getBool(kWalking);
    const bool running = animator_ && animator_->getBool(kRunning);
    const bool dead = animator_ && animator_->getBool(kDead);
    motion_.moving =
        approach(motion_.moving, (walking || running) && !dead ? 1.f : 0.f, kGaitEase * seconds);
    motion_.running = approach(motion_.running, running ? 1.f : 0.f, kGaitEase * seconds);
    motion_.fallen = approach(motion_.fallen, dead ? 1.f : 0.f, seconds / kFallSeconds);
    if (motion_.striking >= 0.f) motion_.striking += seconds;
    if (motion_.flinching >= 0.f) motion_.flinching += seconds;
    if (!animator_) return;
    const int strikes = animator_->triggerCount(kStrike);
    const int hits = hitsOn(*animator_);
    if (strikes != strikesSeen_) motion_.striking = 0.f;
    if (hits != hitsSeen_) motion_.flinching = 0.f;
    strikesSeen_ = strikes;
    hitsSeen_ = hits;
}

// Once a figure has set off, struck or been hit it hunts for good, as the AI does: standing
// between blows it keeps its arms out and no longer beckons.
void FigureRig::rouse(float seconds) {
    const bool stirred =
        motion_.moving > 0.f || motion_.striking >= 0.f || motion_.flinching >= 0.f;
    if (stirred || motion_.roused > 0.f)
        motion_.roused = approach(motion_.roused, 1.f, kGaitEase * seconds);
}

// The steps keep pace with the ground the figure covers, so its feet do not slide.
void FigureRig::follow(float seconds) {
    const glm::vec3 at = transform().position();
    glm::vec3 moved = at - lastPosition_;
    moved.y = 0.f;
    lastPosition_ = at;
    if (motion_.moving > 0.f && motion_.fallen <= 0.f) {
        const float cycle = stride * (1.f + 0.5f * motion_.running);
        const float pace = cycle > 0.f ? glm::length(moved) / seconds / cycle : kMinCadence;
        const float wanted = std::clamp(pace, kMinCadence, kMaxCadence);
        motion_.cadence += (wanted - motion_.cadence) * std::min(1.f, kCadenceEase * seconds);
        motion_.phase = fraction(motion_.phase + motion_.cadence * seconds);
    }
    motion_.time += seconds;
}

FigurePose FigureRig::poseFor(const FigureMotion& m) const {
    FigurePose p;
    // +1 with the left foot forward, -1 with the right; each foot lands at either end.
    const float step = wave(m.phase);
    const float walk = m.moving * (1.f - m.running);
    const float run = m.moving * m.running;
    const float still = 1.f - m.moving;
    const float breath = wave(0.25f * m.time);

    const float legSwing = 26.f * walk + 40.f * run;
    p.leftLeg.x = -legSwing * step;
    p.rightLeg.x = legSwing * step * (1.f - limp);

    // The arms swing against the legs, the less the further out in front they are held.
    const float held = reach * (0.25f + 0.75f * std::max(m.moving, m.roused));
    const float free = 1.f - 0.75f * std::min(reach / 90.f, 1.f);
    const float armSwing = (20.f * walk + 38.f * run) * free;
    p.leftArm.x = -held + armSwing * step + 2.f * breath * still;
    p.rightArm.x = -held - armSwing * step + 2.f * breath * still;

    // The body leans into a run, dips between footfalls and rolls over onto each foot.
    p.torso.x = 4.f * walk + 10.f * run + 0.08f * held + 1.2f * breath * still;
    p.torso.y = -5.f * step * m.moving;
    p.torso.z = lurch * (step * m.moving + 0.35f * wave(0.31f * m.time) * still);
    p.rise = -(0.02f * walk + 0.04f * run) * (0.5f - 0.5f * wave(2.f * m.phase + 0.25f)) -
             0.03f * limp * std::max(0.f, -step) * m.moving;
    p.head.x = -0.5f * p.torso.x;
    p.head.z =
        -0.6f * lurch * step * m.moving + 0.8f * lurch * wave(0.19f * m.time + 1.f / kTau) * still;

    if (beckon) {
        const float waving = still * (1.f - m.roused);
        p.rightArm.x += (-70.f + 20.f * wave(0.8f * m.time)) * waving;
        p.rightArm.z -= 10.f * waving;
        p.head.z += 6.f * waving;
    }

    // A blow: both arms thrown forward together, the body lunging after them.
    const float blow = envelope(m.striking, kStrikeIn, kStrikeHold, kStrikeOut);
    p.leftArm = glm::mix(p.leftArm, glm::vec3(-105.f, 0.f, 10.f), blow);
    p.rightArm = glm::mix(p.rightArm, glm::vec3(-105.f, 0.f, -10.f), blow);
    p.torso.x += 16.f * blow;
    p.head.x -= 8.f * blow;

    // A hit knocks the body back and the arms out.
    const float flinch = envelope(m.flinching, kFlinchIn, kFlinchHold, kFlinchOut);
    p.torso.x -= 16.f * flinch;
    p.head.x -= 20.f * flinch;
    p.head.y += 10.f * flinch;
    p.leftArm += glm::vec3(15.f, 0.f, -22.f) * flinch;
    p.rightArm += glm::vec3(15.f, 0.f, 22.f) * flinch;

    return mixPoses(p, slackPose(), smooth(m.fallen));
}

void FigureRig::apply(const FigurePose& pose) {
    const glm::vec3 still(0.f);
    const glm::vec3 settled(0.f, 0.f, -pose.settle);
    posePart(torso.get(), rests_[0], settled + glm::vec3(0.f, pose.rise, 0.f), pose.torso);
    posePart(head.get(), rests_[1], still, pose.head);
    posePart(leftArm.get(), rests_[2], still, pose.leftArm);
    posePart(rightArm.get(), rests_[3], still, pose.rightArm);
    posePart(leftLeg.get(), rests_[4], settled, pose.leftLeg);
    posePart(rightLeg.get(), rests_[5], settled, pose.rightLeg);
}

// A pose left as it was keeps the part's change stamp, so a still figure costs what caches its
// parts' world poses nothing.
void FigureRig::posePart(SceneObject* part, const Rest& rest, const glm::vec3& move,
                         const glm::vec3& degrees) const {
    if (!part) return;
    Transform& at = part->transform();
    const glm::vec3 position = rest.position + move;
    const glm::quat rotation = glm::normalize(rest.rotation * partTurn(degrees));
    if (at.localPosition() != position) at.setLocalPosition(position);
    if (at.localRotation() != rotation) at.setLocalRotation(rotation);
}

}  // namespace engine
