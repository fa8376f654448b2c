/*
 * Checks Animator parameters, clip sampling and playback, and ParticleSystem play state through
 * real Engine objects, with no renderer involved. Parameter tests call the component directly,
 * while playback tests set parameters, tick the engine in fixed steps and then read a transform or
 * a playing flag. Expected values therefore depend on the number of ticks between a change and its
 * check. Settings errors are provoked by building small JSON scenes and reading the SceneError
 * text. The time scale is set through static calls and outlives any one engine, so a test that
 * changes it has to put it back to 1.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine::testing {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
    // Must stay above animator: members are initialized in declaration order, and animator's
    // initializer creates its object in this engine.
    Engine engine;
    Animator& animator = engine.createObject("Arms").addComponent<Animator>();
};

TEST_F(AnimatorTest, BoolsReadBackWhatWasWrittenAndFalseWhenNeverWritten) {
    EXPECT_FALSE(animator.getBool("isWalking"));
    animator.setBool("isWalking", true);
    animator.setBool("Hide", false);
    EXPECT_TRUE(animator.getBool("isWalking"));
    EXPECT_FALSE(animator.getBool("Hide"));
    EXPECT_FALSE(animator.getBool("iswalking")) << "names are case-sensitive";
    animator.setBool("isWalking", false);
    EXPECT_FALSE(animator.getBool("isWalking"));
    // Two names were written, isWalking and Hide. Writing false still makes an entry, while the
    // reads of isWalking before its first write and of the misspelt iswalking add none.
    EXPECT_EQ(animator.bools().size(), 2u);
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilConsumedOrResetAndCountsEverySet) {
    EXPECT_FALSE(animator.getTrigger("isShooting"));
    animator.setTrigger("isShooting");
    animator.setTrigger("isShooting");
    EXPECT_TRUE(animator.getTrigger("isShooting"));
    // The count tallies calls, not pending work: two sets give 2, yet one consume below clears the
    // flag and the second consume finds nothing.
    EXPECT_EQ(animator.triggerCount("isShooting"), 2);
    EXPECT_FALSE(animator.getBool("isShooting")) << "triggers and bools are apart";

    EXPECT_TRUE(animator.consumeTrigger("isShooting"));
    EXPECT_FALSE(animator.consumeTrigger("isShooting"));
    animator.setTrigger("isReloading");
    animator.resetTrigger("isReloading");
    EXPECT_FALSE(animator.getTrigger("isReloading"));
    // Reset clears the flag but not the tally, so code that compares counts can still tell that
    // the trigger was set once.
    EXPECT_EQ(animator.triggerCount("isReloading"), 1);
}

TEST_F(AnimatorTest, ParametersSurviveDisablingTheController) {
    animator.setBool("Animate", true);
    animator.setEnabled(false);
    // Written while the component is disabled, to show that the write is kept and not just the
    // values set beforehand.
    animator.setBool("START", true);
    animator.setEnabled(true);
    EXPECT_TRUE(animator.getBool("Animate"));
    EXPECT_TRUE(animator.getBool("START"));
}

// Builds a key that moves along y alone; the members not named here keep their defaults, so a test
// has a single number to compare.
ClipKey key(float time, float y) {
    return {.time = time, .position = {0.f, y, 0.f}};
}

// One lookup: sampling at time with the given ease should give height y.
struct Sample {
    const char* what;
    Ease ease;
    float time;
    float y;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Sample. Without it a failing case would be reported as raw bytes.
void PrintTo(const Sample& c, std::ostream* os) {
    *os << c.what;
}

class ClipSampleTest : public ::testing::TestWithParam<Sample> {};

// Keys from 0.2 s to 0.6 s, rising from 1 to 3 and back to 2.
TEST_P(ClipSampleTest, AClipBetweenItsKeysFollowsItsEaseAndHoldsBeyondThem) {
    const Sample& c = GetParam();
    AnimationClip clip;
    clip.keys = {key(0.2f, 1.f), key(0.4f, 3.f), key(0.6f, 2.f)};
    clip.ease = c.ease;
    EXPECT_NEAR(clip.sample(c.time).position.y, c.y, 1e-5f);
}

// At 0.25 s the sample is (0.25 - 0.2) / 0.2 = 0.25 of the way from 1 to 3. Linear gives 1 + 2 *
// 0.25 = 1.5; the sine ease turns 0.25 into (1 - cos(45°)) / 2 = 0.14645, giving 1.29289. Times
// outside 0.2 to 0.6 return the nearest end key's value, here 1 or 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, ClipSampleTest,
    ::testing::Values(Sample{"before the first key", Ease::Linear, 0.f, 1.f},
                      Sample{"on a key", Ease::Linear, 0.4f, 3.f},
                      Sample{"a quarter way, linear", Ease::Linear, 0.25f, 1.5f},
                      Sample{"a quarter way, eased", Ease::InOutSine, 0.25f, 1.29289f},
                      Sample{"on the way down", Ease::Linear, 0.5f, 2.5f},
                      Sample{"past the last key", Ease::Linear, 2.f, 2.f}));

// What a script does to the parameters, then how many frames of 0.1 s it runs, then where the
// clip's target should be.
enum class Do { Nothing, SetTrue, SetFalse, Trigger, SetFaster, Pause, Resume };

// The action happens once, before the frames run; y is the offset from the resting position,
// checked after the last of those frames.
struct Step {
    Do what;
    int frames;
    float y;
};

// The steps run in order on one animator, so each starts from the state the step before it left.
// The clip carries no targets yet, because the objects exist only once the fixture is built.
struct Playing {
    const char* what;
    AnimationClip clip;
    std::vector<Step> steps;
};

void PrintTo(const Playing& c, std::ostream* os) {
    *os << c.what;
}

// The conditional picks one of two fields by reference, so just that one is assigned "Go" and the
// other keeps its default; a clip must name exactly one of them.
AnimationClip clipOf(std::vector<ClipKey> keys, bool onTrigger = false, bool loop = false) {
    AnimationClip clip;
    (onTrigger ? clip.onTrigger : clip.whileTrue) = "Go";
    clip.keys = std::move(keys);
    clip.loop = loop;
    clip.blend = 0.2f;
    clip.fasterWhile = "Run";
    clip.faster = 2.f;
    return clip;
}

class ClipPlayTest : public ::testing::TestWithParam<Playing> {
protected:
    // Restores the shared time scale even if a case ends between Pause and Resume; otherwise later
    // tests in the same process would run with game time standing still.
    ~ClipPlayTest() override { Time::setTimeScale(1.f); }

    // Pause and Resume leave the animator alone and change the global time scale, so a parameter
    // can also be changed while time stands still.
    void act(Do what) {
        switch (what) {
            case Do::Nothing:
                break;
            case Do::SetTrue:
            case Do::SetFalse:
                animator.setBool("Go", what == Do::SetTrue);
                break;
            case Do::Trigger:
                animator.setTrigger("Go");
                break;
            case Do::SetFaster:
                animator.setBool("Run", true);
                break;
            case Do::Pause:
            case Do::Resume:
                Time::setTimeScale(what == Do::Pause ? 0.f : 1.f);
                break;
        }
    }

    // The order matters: arms needs the engine, hand needs arms as its parent, and animator is
    // added to arms.
    Engine engine;
    SceneObject& arms = engine.createObject("Arms");
    SceneObject& hand = engine.createObject("Hand", &arms);
    Animator& animator = arms.addComponent<Animator>();
};

// The clip moves the hand, a child of the animator's object, from where it rests (y 5).
TEST_P(ClipPlayTest, ParametersDriveTheClipOnGameTime) {
    const Playing& c = GetParam();
    hand.transform().setLocalPosition({0.f, 5.f, 0.f});
    // Copied because the parameter is const and shared, while the target pointer belongs to this
    // fixture's own hand.
    AnimationClip clip = c.clip;
    clip.targets = {&hand};
    animator.setClips({clip});
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        act(step.what);
        for (int frame = 0; frame < step.frames; ++frame)
            engine.tick(0.1);
        // Resting at 5 rather than 0 separates an added offset from an overwritten position: half
        // way through a 0 to 1 clip the hand must be at 5.5, not 0.5.
        EXPECT_NEAR(hand.transform().localPosition().y - 5.f, step.y, 1e-4f) << "step " << i;
    }
    EXPECT_EQ(arms.transform().localPosition(), glm::vec3(0.f)) << "only the target moves";
}

// In the loop case the first frame is at 0.1 s, where the keys give 0.2, and half of the 0.2 s
// blend has passed, so 0.1 shows; the next frame has full weight and gives 0.4. With Run set a
// frame advances 0.2 s, from 0.2 to 0.4, hence 0.8. For a trigger, the frame that takes it shows
// the first key, so three more frames reach 0.3 s and 0.6. The bool cleared during the pause turns
// the clip back only on the first frame after Resume, from 0.3 to 0.2.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ClipPlayTest,
    ::testing::Values(
        Playing{"a bool plays forward while true, holds at the end and turns back where it is",
                clipOf({key(0.f, 0.f), key(1.f, 1.f)}),
                {{Do::Nothing, 3, 0.f},
                 {Do::SetTrue, 5, 0.5f},
                 {Do::Nothing, 8, 1.f},
                 {Do::SetFalse, 4, 0.6f},
                 {Do::SetTrue, 2, 0.8f},
                 {Do::SetFalse, 20, 0.f}}},
        Playing{"a trigger plays once through, taken, and again from the start when set again",
                clipOf({key(0.f, 0.f), key(0.5f, 1.f), key(1.f, 0.f)}, true),
                {{Do::Trigger, 1, 0.f},
                 {Do::Nothing, 3, 0.6f},
                 {Do::Nothing, 8, 0.f},
                 {Do::Trigger, 1, 0.f},
                 {Do::Nothing, 4, 0.8f},
                 {Do::Trigger, 2, 0.2f}}},
        Playing{"a loop fades in, runs round, runs faster with its second bool and fades out",
                clipOf({key(0.f, 0.f), key(0.5f, 1.f), key(1.f, 0.f)}, false, true),
                {{Do::SetTrue, 1, 0.1f},
                 {Do::Nothing, 1, 0.4f},
                 {Do::Nothing, 3, 1.f},
                 {Do::Nothing, 7, 0.4f},
                 {Do::SetFaster, 1, 0.8f},
                 {Do::SetFalse, 1, 0.4f},
                 {Do::Nothing, 1, 0.f},
                 {Do::Nothing, 5, 0.f}}},
        Playing{"a pause holds a clip where it is",
                clipOf({key(0.f, 0.f), key(1.f, 1.f)}),
                {{Do::SetTrue, 3, 0.3f},
                 {Do::Pause, 10, 0.3f},
                 {Do::SetFalse, 10, 0.3f},
                 {Do::Resume, 1, 0.2f}}}));

// Two animators on one target: each clip's offset counts from the pose the scene gave it, and
// the offsets add up, so the arms lowering and the gun kicking both show. With every clip back
// at its first key the target is exactly where it was.
TEST(AnimatorPoseTest, ClipsOnOneTargetAddUpFromItsRestingPose) {
    Engine engine;
    SceneObject& gun = engine.createObject("Gun");
    gun.transform().setLocalPosition({1.f, 2.f, 3.f});
    gun.transform().setLocalEulerAngles({0.f, 30.f, 0.f});
    // Taken as a copy before any clip runs, since the gun's rotation changes below.
    const glm::quat rest = gun.transform().localRotation();

    AnimationClip lower;
    lower.whileTrue = "Hide";
    lower.targets = {&gun};
    lower.keys = {{.time = 0.f}, {.time = 0.2f, .position = {0.f, -1.f, 0.f}}};
    Animator& arms = engine.createObject("Arms").addComponent<Animator>();
    arms.setClips({lower});
    AnimationClip kick;
    // No targets are named, so this clip moves the object its animator sits on, the gun itself.
    kick.whileTrue = "Kick";
    kick.keys = {{.time = 0.f}, {.time = 0.2f, .rotation = {-90.f, 0.f, 0.f}}};
    Animator& own = gun.addComponent<Animator>();
    own.setClips({kick});

    arms.setBool("Hide", true);
    own.setBool("Kick", true);
    // The last key is at 0.2 s, which two frames reach; the third leaves room for rounding, and
    // the clip holds at its end, which allows the exact comparison of positions.
    for (int frame = 0; frame < 3; ++frame)
        engine.tick(0.1);
    EXPECT_EQ(gun.transform().localPosition(), glm::vec3(1.f, 1.f, 3.f));
    // The kick has to apply before the resting yaw. A turn of -90 about the gun's own x takes +z
    // to +y, which the 30 degree yaw leaves alone, so y is 1. In the opposite order y would be
    // cos(30°), about 0.866.
    const glm::vec3 muzzle = gun.transform().localRotation() * glm::vec3(0.f, 0.f, 1.f);
    EXPECT_NEAR(muzzle.y, 1.f, 1e-5f) << "turned about its own x axis: the muzzle points up";

    arms.setBool("Hide", false);
    own.setBool("Kick", false);
    for (int frame = 0; frame < 3; ++frame)
        engine.tick(0.1);
    EXPECT_EQ(gun.transform().localPosition(), glm::vec3(1.f, 2.f, 3.f));
    // The dot product of two unit quaternions is 1 when they are the same rotation with the same
    // sign, so this allows for rounding in the components.
    EXPECT_NEAR(glm::dot(gun.transform().localRotation(), rest), 1.f, 1e-6f);
}

// The clip is JSON text, where is the path below clips[1] that the error must name (empty for the
// clip as a whole), and message is a fragment of the reason.
struct BadClip {
    const char* what;
    const char* clip;
    const char* where;
    const char* message;
};

void PrintTo(const BadClip& c, std::ostream* os) {
    *os << c.what;
}

class BadClipTest : public ::testing::TestWithParam<BadClip> {};

TEST_P(BadClipTest, IsRefusedNamingTheFileTheObjectAndTheSetting) {
    const BadClip& c = GetParam();
    // A valid clip comes first, so the one under test has index 1 and the error must report the
    // right index, not merely the first. The closing brackets end clips, the component, its list,
    // Hands, children, Player, objects and the scene, in that order.
    const std::string scene = std::string(
                                  R"({"objects": [{"name": "Player", "children": [{"name": "Hands",
        "components": [{"type": "Animator", "clips": [{"whileTrue": "Hide", "keys": [{"time": 0}]},
        )") + c.clip + "]}]}]}]}";
    Engine engine;
    try {
        SceneFile::buildFromText(scene, "player.json", engine);
        // Reached only if the build did not throw; FAIL records the failure and returns from the
        // test.
        FAIL() << "accepted";
    } catch (const SceneError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("player.json: /Player/Hands: "), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("Animator.clips[1]") + c.where + ": "),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// Each clip is meant to break a single rule, so the fragment shows which check refused it. For
// times 0.5 then 0.2 the error points at keys[1], the later key that breaks the order, and quotes
// both numbers.
INSTANTIATE_TEST_SUITE_P(
    Content, BadClipTest,
    ::testing::Values(
        BadClip{"no parameter", R"({"keys": [{"time": 0}]})", "", "name exactly one"},
        BadClip{"a bool and a trigger", R"({"whileTrue": "a", "onTrigger": "b", "keys": [{}]})", "",
                "name exactly one"},
        BadClip{"no keys", R"({"whileTrue": "isWalking"})", ".keys", "at least one key"},
        BadClip{"keys out of order",
                R"({"onTrigger": "isShooting", "keys": [{"time": 0.5}, {"time": 0.2}]})",
                ".keys[1].time", "key times must increase: 0.2 after 0.5"},
        BadClip{"a key before the start", R"({"whileTrue": "Hide", "keys": [{"time": -1}]})",
                ".keys[0].time", "0 or more, got -1"},
        BadClip{"a looping trigger",
                R"({"onTrigger": "isShooting", "loop": true, "keys": [{}, {"time": 1}]})", ".loop",
                "plays once"},
        BadClip{"a loop without length", R"({"whileTrue": "isWalking", "loop": true,
                "keys": [{}]})",
                ".keys", "take some time"},
        BadClip{"a target not in the scene",
                R"({"whileTrue": "Hide", "targets": ["/Player/Gun"], "keys": [{}]})", ".targets[0]",
                "no object at path \"/Player/Gun\""},
        BadClip{"a key that is not a number",
                R"({"whileTrue": "Hide", "keys": [{"time": "soon"}]})", ".keys[0].time",
                "expected a number"}));

// Supplies a particle system with default settings; run(10) is one second of game time at normal
// scale.
class ParticleSystemTest : public ::testing::Test {
protected:
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.tick(0.1);
    }

    Engine engine;
    SceneObject& object = engine.createObject("MuzzleFlash");
    ParticleSystem& particles = object.addComponent<ParticleSystem>();
};

// Every particle is drawn, so a count, a rate or a lifetime without end would be memory
// without end: the file is refused where it says so.
TEST(ParticleSystemFileTest, CountsRatesAndLifetimesBeyondTheirRangeAreRefused) {
    // The setting is a JSON name and value pasted into the component, and the message is
    // everything expected after "ParticleSystem.".
    struct Case {
        const char* setting;
        const char* message;
    };
    for (const Case& c : {
             Case{R"("burst": 2147483647)", "burst: expected 0..1000, got 2147483647"},
             Case{R"("burst": -1)", "burst: expected 0..1000, got -1"},
             Case{R"("rate": 1e30)", "rate: expected 0..1000, got 1e+30"},
             Case{R"("particleLifetime": 3600)", "particleLifetime: expected 0..10, got 3600"},
         }) {
        const std::string scene = std::string(R"({"objects": [{"name": "Gun", "components": [
            {"type": "ParticleSystem", )") +
                                  c.setting + "}]}]}";
        // A new engine for each case keeps objects from a partly built scene out of the next one.
        Engine engine;
        try {
            SceneFile::buildFromText(scene, "gun.json", engine);
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << c.setting << " accepted";
        } catch (const SceneError& error) {
            // The whole text is compared, so the wording, the range and the number format (1e30
            // printed as 1e+30) are all fixed by this test.
            EXPECT_EQ(std::string(error.what()),
                      std::string("gun.json: /Gun: ParticleSystem.") + c.message);
        }
    }
}

TEST_F(ParticleSystemTest, ABurstPlaysForItsDurationOfGameTime) {
    ASSERT_FALSE(particles.isPlaying()) << "not played on awake by default";
    // The frame counts below rely on this one second duration, so the test stops here if the
    // default differs.
    ASSERT_FLOAT_EQ(particles.duration(), 1.f);
    particles.play();
    run(9);
    EXPECT_TRUE(particles.isPlaying());
    // Keep the checks up to the restoring call non-fatal: this fixture does not reset the scale,
    // and an early return would leave it at 0 for later tests.
    Time::setTimeScale(0.f);
    run(20);
    EXPECT_TRUE(particles.isPlaying()) << "a paused game holds its particles";
    Time::setTimeScale(1.f);
    // Nine frames played 0.9 s and the twenty paused ones added nothing, so this frame completes
    // the 1 s duration.
    run(1);
    EXPECT_FALSE(particles.isPlaying());
}

TEST_F(ParticleSystemTest, PlayRestartsALoopPlaysUntilStoppedAndDeactivationStops) {
    particles.play();
    run(8);
    // Restarts at 0.8 s. Eight more frames make 1.6 s since the first play but only 0.8 s since
    // this one, so the system is still playing only if its clock went back to zero.
    particles.play();
    run(8);
    EXPECT_TRUE(particles.isPlaying()) << "the second play counts from its own start";
    EXPECT_EQ(particles.playCount(), 2);

    // Looping is switched on in the middle of a play, and the five seconds that follow are well
    // beyond the duration.
    particles.setLoop(true);
    run(50);
    EXPECT_TRUE(particles.isPlaying());
    particles.stop();
    EXPECT_FALSE(particles.isPlaying());

    particles.play();
    // The loop setting is still on and no frame runs before the check, so the stop can come only
    // from the deactivation itself, not from time running out.
    object.setActive(false);
    EXPECT_FALSE(particles.isPlaying());
}

}  // namespace
}  // namespace engine::testing
