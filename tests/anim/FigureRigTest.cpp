#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/FigureRig.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace engine::testing {
namespace {

constexpr float kStep = 1.f / 60.f;

// An enemy as the prefabs build it: the animator on its root, the rig on the figure below it,
// the head and arms under the torso, the left limbs mirrored.
struct Figure {
    Figure(Engine& engine, float reach, bool animated = true) : engine(engine) {
        if (animated) animator = &root.addComponent<Animator>();
        rig.reach = reach;
        rig.stride = 1.3f;
        rig.torso = &torso;
        rig.head = &head;
        rig.leftArm = &leftArm;
        rig.rightArm = &rightArm;
        rig.leftLeg = &leftLeg;
        rig.rightLeg = &rightLeg;
        torso.transform().setLocalPosition({0.f, 0.92f, 0.f});
        head.transform().setLocalPosition({0.f, 0.55f, 0.f});
        leftArm.transform().setLocalPosition({-0.19f, 0.5f, 0.f});
        leftArm.transform().setLocalScale({-1.f, 1.f, 1.f});
        rightArm.transform().setLocalPosition({0.19f, 0.5f, 0.f});
        leftLeg.transform().setLocalPosition({-0.1f, 0.92f, 0.f});
        leftLeg.transform().setLocalScale({-1.f, 1.f, 1.f});
        rightLeg.transform().setLocalPosition({0.1f, 0.92f, 0.f});
    }

    Engine& engine;
    Animator* animator = nullptr;
    SceneObject& root = engine.createObject("Zombie");
    SceneObject& body = engine.createObject("Figure", &root);
    SceneObject& torso = engine.createObject("Torso", &body);
    SceneObject& head = engine.createObject("Head", &torso);
    SceneObject& leftArm = engine.createObject("LeftArm", &torso);
    SceneObject& rightArm = engine.createObject("RightArm", &torso);
    SceneObject& leftLeg = engine.createObject("LeftLeg", &body);
    SceneObject& rightLeg = engine.createObject("RightLeg", &body);
    FigureRig& rig = body.addComponent<FigureRig>();
};

enum class Part { Torso, LeftArm, RightArm, LeftLeg };
// Forward: how far the limb's end is swung forward of hanging straight down, in degrees (the
// torso's: how far it leans forward of upright). Out: how far out to its own side.
// Steps: how many times the limb swings forward through hanging straight in the window.
// Settled: how far the part has moved toward the body's back, in centimetres.
enum class Measure { Forward, Out, Steps, Settled };

float degreesForward(const glm::quat& turn, bool upright) {
    const glm::vec3 along = turn * glm::vec3(0.f, upright ? 1.f : -1.f, 0.f);
    return glm::degrees(std::atan2(along.z, upright ? along.y : -along.y));
}

float degreesOut(const glm::quat& turn, bool left) {
    const glm::vec3 along = turn * glm::vec3(0.f, -1.f, 0.f);
    return glm::degrees(std::atan2(left ? -along.x : along.x, -along.y));
}

struct Range {
    float low;
    float high;
};

// What the figure is asked to do: a zombie's reach (75 degrees) or a person's (0), the bool held
// from the start ("isWalking"...), how fast its root is moved forward, a trigger set once (at 1 s
// unless said), and the old man's beckoning.
struct Doing {
    float reach;
    const char* gait;
    float speed;
    const char* trigger;
    bool beckon = false;
    float triggerAt = 1.f;
};

constexpr float kZombie = 75.f;
constexpr float kPerson = 0.f;
constexpr Doing kIdle{kZombie, "", 0.f, ""};
constexpr Doing kWalking{kZombie, "isWalking", 1.5f, ""};
constexpr Doing kPersonWalking{kPerson, "isWalking", 1.5f, ""};
constexpr Doing kWalkingIntoAWall{kZombie, "isWalking", 0.f, ""};
constexpr Doing kRunning{kZombie, "isRunning", 3.5f, ""};
constexpr Doing kStriking{kZombie, "", 0.f, "Attack"};
// The AI strikes in the frame it first meets the player, before the figure's first pose.
constexpr Doing kStrikingAtOnce{kZombie, "", 0.f, "Attack", false, 0.f};
constexpr Doing kHit{kZombie, "", 0.f, "Hit"};
constexpr Doing kHitByTheFeedback{kZombie, "", 0.f, "hit"};
constexpr Doing kDead{kZombie, "isDead", 1.5f, ""};
constexpr Doing kBeckoning{kPerson, "", 0.f, "", true};
constexpr Doing kBeckoningTillHit{kPerson, "", 0.f, "Hit", true};

struct Posed {
    const char* what;
    Doing doing;
    Range window;  // the seconds looked at
    Part part;
    Measure measure;
    Range lowest;  // of the measure in the window (Steps: the count)
    Range highest;
};

void PrintTo(const Posed& c, std::ostream* os) {
    *os << c.what;
}

class FigurePoseTest : public ::testing::TestWithParam<Posed> {
protected:
    Engine engine;
};

SceneObject& partOf(Figure& figure, Part part) {
    switch (part) {
        case Part::Torso:
            return figure.torso;
        case Part::LeftArm:
            return figure.leftArm;
        case Part::RightArm:
            return figure.rightArm;
        case Part::LeftLeg:
            return figure.leftLeg;
    }
    return figure.torso;
}

float measured(SceneObject& part, Part which, Measure measure) {
    if (measure == Measure::Settled) return -100.f * part.transform().localPosition().z;
    const glm::quat turn = part.transform().localRotation();
    if (measure == Measure::Out) return degreesOut(turn, which == Part::LeftArm);
    return degreesForward(turn, which == Part::Torso);
}

TEST_P(FigurePoseTest, TheLimbsMoveAsTheAnimatorAsks) {
    const Posed& c = GetParam();
    const Doing& doing = c.doing;
    Figure figure(engine, doing.reach);
    figure.rig.beckon = doing.beckon;
    if (*doing.gait) figure.animator->setBool(doing.gait, true);
    std::vector<float> seen;
    int steps = 0;
    float last = 0.f;
    for (float t = 0.f; t < c.window.high; t += kStep) {
        if (*doing.trigger && std::abs(t - doing.triggerAt) < kStep / 2)
            figure.animator->setTrigger(doing.trigger);
        const glm::vec3 at = figure.root.transform().position();
        figure.root.transform().setPosition(at + glm::vec3(0.f, 0.f, doing.speed * kStep));
        engine.tick(kStep);
        const float value = measured(partOf(figure, c.part), c.part, c.measure);
        if (t >= c.window.low) {
            seen.push_back(value);
            if (last > 0.f && value <= 0.f) ++steps;  // the limb's end passing back under it
        }
        last = value;
    }
    ASSERT_FALSE(seen.empty());
    if (c.measure == Measure::Steps) {
        EXPECT_GE(steps, c.lowest.low);
        EXPECT_LE(steps, c.lowest.high);
        return;
    }
    const auto [lowest, highest] = std::minmax_element(seen.begin(), seen.end());
    EXPECT_GE(*lowest, c.lowest.low);
    EXPECT_LE(*lowest, c.lowest.high);
    EXPECT_GE(*highest, c.highest.low);
    EXPECT_LE(*highest, c.highest.high);
}

INSTANTIATE_TEST_SUITE_P(
    States, FigurePoseTest,
    ::testing::Values(Posed{"idle, the legs stand still", kIdle, 1.f, 4.f, Part::LeftLeg,
                            Measure::Forward, -1.f, 1.f, -1.f, 1.f},
                      Posed{"idle, a zombie's arms hang a little forward", kIdle, 1.f, 4.f,
                            Part::RightArm, Measure::Forward, 12.f, 25.f, 12.f, 25.f},
                      Posed{"idle, the body sways and breathes", kIdle, 1.f, 5.f, Part::Torso,
                            Measure::Forward, -1.f, 2.f, 2.f, 5.f},
                      Posed{"walking, the legs swing both ways", kWalking, 1.f, 4.f, Part::LeftLeg,
                            Measure::Forward, -30.f, -20.f, 20.f, 30.f},
                      Posed{"walking, a zombie reaches out in front", kWalking, 1.f, 4.f,
                            Part::RightArm, Measure::Forward, 60.f, 75.f, 75.f, 90.f},
                      Posed{"walking, a person's arms swing", kPersonWalking, 1.f, 4.f,
                            Part::LeftArm, Measure::Forward, -24.f, -16.f, 16.f, 24.f},
                      Posed{"walking, the steps keep pace with the ground", kWalking, 1.f, 5.f,
                            Part::LeftLeg, Measure::Steps, 4.f, 5.f, 0.f, 0.f},
                      Posed{"walking against a wall, it still steps, slowly", kWalkingIntoAWall,
                            1.f, 5.f, Part::LeftLeg, Measure::Steps, 2.f, 3.f, 0.f, 0.f},
                      Posed{"running, the legs swing further", kRunning, 1.f, 4.f, Part::LeftLeg,
                            Measure::Forward, -45.f, -35.f, 35.f, 45.f},
                      Posed{"running, the steps come faster", kRunning, 1.f, 5.f, Part::LeftLeg,
                            Measure::Steps, 6.f, 8.f, 0.f, 0.f},
                      Posed{"running, the body leans in", kRunning, 1.f, 4.f, Part::Torso,
                            Measure::Forward, 15.f, 20.f, 15.f, 20.f},
                      Posed{"striking, the arms are thrown forward", kStriking, 1.f, 1.3f,
                            Part::RightArm, Measure::Forward, 12.f, 35.f, 100.f, 110.f},
                      Posed{"striking in its first frame", kStrikingAtOnce, 0.f, 0.3f,
                            Part::RightArm, Measure::Forward, 12.f, 25.f, 100.f, 110.f},
                      Posed{"striking, the body lunges after them", kStriking, 1.f, 1.3f,
                            Part::Torso, Measure::Forward, -1.f, 6.f, 15.f, 25.f},
                      Posed{"after a blow a zombie holds its arms out", kStriking, 1.8f, 3.f,
                            Part::RightArm, Measure::Forward, 72.f, 78.f, 72.f, 78.f},
                      Posed{"hit, the body is knocked back", kHit, 1.f, 1.3f, Part::Torso,
                            Measure::Forward, -16.f, -10.f, -1.f, 4.f},
                      Posed{"hit as the gun's feedback names it", kHitByTheFeedback, 1.f, 1.3f,
                            Part::Torso, Measure::Forward, -16.f, -10.f, -1.f, 4.f},
                      Posed{"hit, the arms are flung out", kHit, 1.f, 1.3f, Part::LeftArm,
                            Measure::Out, -1.f, 6.f, 18.f, 40.f},
                      Posed{"after the flinch the body stands again", kHit, 1.6f, 3.f, Part::Torso,
                            Measure::Forward, 4.f, 8.f, 4.f, 8.f},
                      Posed{"dead, the arms lie flung above the head", kDead, 1.f, 3.f,
                            Part::RightArm, Measure::Forward, 172.f, 178.f, 172.f, 178.f},
                      Posed{"dead, nothing walks on", kDead, 1.f, 3.f, Part::LeftLeg,
                            Measure::Forward, 5.f, 7.f, 5.f, 7.f},
                      Posed{"dead, the body settles onto its back", kDead, 1.f, 3.f, Part::Torso,
                            Measure::Settled, 29.f, 31.f, 29.f, 31.f},
                      Posed{"alive, the body stays over its feet", kRunning, 1.f, 3.f, Part::Torso,
                            Measure::Settled, -0.5f, 0.5f, -0.5f, 0.5f},
                      Posed{"standing, the old man beckons", kBeckoning, 1.f, 4.f, Part::RightArm,
                            Measure::Forward, 47.f, 53.f, 87.f, 93.f},
                      Posed{"hit, he beckons no more", kBeckoningTillHit, 2.f, 4.f, Part::RightArm,
                            Measure::Forward, -3.f, 3.f, -3.f, 3.f}));

// The rig reads the animator's triggers by their counts: the AI's and the feedback's triggers
// stay set for whatever else reads them. The pose is game time's alone: a paused game holds it,
// and two figures in one place given the same frames stand the same way.
TEST(FigureRigTest, PosesFromGameTimeAloneAndLeavesTheTriggersSet) {
    Engine engine;
    Figure one(engine, kZombie);
    Figure two(engine, kZombie);
    one.animator->setBool("isWalking", true);
    two.animator->setBool("isWalking", true);
    for (int frame = 0; frame < 50; ++frame) {
        if (frame == 20) {
            one.animator->setTrigger("Attack");
            two.animator->setTrigger("Attack");
        }
        engine.tick(kStep);
    }
    EXPECT_TRUE(one.animator->getTrigger("Attack"));
    EXPECT_EQ(one.leftLeg.transform().localRotation(), two.leftLeg.transform().localRotation());
    EXPECT_EQ(one.rightArm.transform().localRotation(), two.rightArm.transform().localRotation());

    const glm::quat held = one.leftLeg.transform().localRotation();
    Time::setTimeScale(0.f);
    for (int frame = 0; frame < 30; ++frame)
        engine.tick(kStep);
    Time::setTimeScale(1.f);
    EXPECT_EQ(one.leftLeg.transform().localRotation(), held);
    engine.tick(kStep);
    EXPECT_NE(one.leftLeg.transform().localRotation(), held);
}

// A figure with no animator above it (the family waiting in the chapel) stands and breathes,
// its parts moving from the pose the scene gave them.
TEST(FigureRigTest, WithoutAnAnimatorItStandsFromThePoseTheSceneGaveIt) {
    Engine engine;
    Figure figure(engine, kPerson, false);
    figure.rightArm.transform().setLocalEulerAngles({0.f, 0.f, 30.f});
    std::vector<float> out;
    std::vector<float> lean;
    for (int frame = 0; frame < 300; ++frame) {
        engine.tick(kStep);
        out.push_back(degreesOut(figure.rightArm.transform().localRotation(), false));
        lean.push_back(degreesForward(figure.torso.transform().localRotation(), true));
    }
    for (float degrees : out)
        EXPECT_NEAR(degrees, 30.f, 2.5f);
    const auto [least, most] = std::minmax_element(lean.begin(), lean.end());
    EXPECT_GT(*most - *least, 1.5f) << "it breathes";
    EXPECT_LT(*most - *least, 3.f);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A figure the camera sees near is posed every frame, one it sees further off every other frame;
// one out of its view (beside or behind it), or far ahead, a few times a second.
TEST(FigureRigTest, FiguresTheCameraCannotSeeCloseArePosedLessOften) {
    Engine engine;
    SceneObject& eye = engine.createObject("Eye");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();  // at the origin, looking along +z
    struct Case {
        const char* what;
        glm::vec3 at;
        int fewestPoses, mostPoses;  // in a second of frames
    };
    const Case cases[] = {
        {"near, in front", {0.f, 0.f, 6.f}, 60, 60},
        {"near, toward the view's side", {2.5f, 0.f, 5.f}, 60, 60},
        {"further off, in front", {0.f, 0.f, 18.f}, 25, 35},
        {"near, level with the camera at its side", {5.f, 0.f, 0.f}, 3, 12},
        {"near, behind", {0.f, 0.f, -6.f}, 3, 12},
        {"far, in front", {0.f, 0.f, 45.f}, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Figure figure(engine, kZombie);
        figure.root.transform().setLocalPosition(c.at);
        figure.animator->setBool("isWalking", true);
        int changes = 0;
        for (int frame = 0; frame < 60; ++frame) {
            const glm::quat before = figure.leftLeg.transform().localRotation();
            engine.tick(kStep);
            changes += figure.leftLeg.transform().localRotation() != before;
        }
        EXPECT_GE(changes, c.fewestPoses);
        EXPECT_LE(changes, c.mostPoses);
        figure.root.setActive(false);
    }
}

}  // namespace
}  // namespace engine::testing
