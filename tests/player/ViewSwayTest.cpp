#include <cmath>

#include "PlayerRig.h"
#include "platform/core/Time.h"
#include "player/HandsHolder.h"
#include "player/HeadBob.h"
#include "player/MovementEffects.h"

namespace firstPerson::testing {
namespace {

using firstPerson::testing::PrintTo;

void expectNear(const glm::vec3& got, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

// The player with the sway on one pivot under the camera's, the head bob on another and the
// hands at the pivot's origin.
class ViewSwayTest : public PlayerRig {
protected:
    ViewSwayTest() {
        sway = &engine.createObject("Sway", pivot).addComponent<MovementEffects>();
        head = &engine.createObject("Head", pivot).addComponent<HeadBob>();
        hands = &engine.createObject("Hands", pivot).addComponent<HandsHolder>();
    }
    // Up in the air with no gravity: it keeps the height it is given and never lands.
    void float_() {
        body->transform().setLocalPosition({0.f, 20.f, 0.f});
        player->gravity = 0.f;
    }
    float groundSpeed() const {
        const glm::vec3 velocity = controller->velocity();
        return glm::length(glm::vec3(velocity.x, 0.f, velocity.z));
    }

    MovementEffects* sway;
    HeadBob* head;
    HandsHolder* hands;
};

struct Tilt {
    const char* what;
    glm::vec2 stick;  // horizontal, vertical
    float fall;       // units per second downward
    bool movementFX;
    glm::vec3 tilt;  // degrees: pitch, 0, roll
};

class TiltTest : public ViewSwayTest, public ::testing::WithParamInterface<Tilt> {};

// The sway reads the controller of the previous frame, so it tilts from the second frame on.
TEST_P(TiltTest, TiltsWithTheWalkAndTheFallAndEasesIntoIt) {
    const Tilt tilt = GetParam();
    if (tilt.fall > 0.f) float_();
    sway->CanMovementFX = tilt.movementFX;
    settle();
    player->moveDirection.y = -tilt.fall;
    input.setAxis("Horizontal", tilt.stick.x);
    input.setAxis("Vertical", tilt.stick.y);
    frames(2);
    expectNear(sway->MovementVector, tilt.tilt, 1e-3f);
    frames(60);  // a fall of 12 more units, still well above the ground
    const glm::quat reached = sway->transform().localRotation();
    const glm::quat target = engine::quatFromEuler(tilt.tilt);
    EXPECT_NEAR(std::abs(glm::dot(reached, target)), 1.f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Motions, TiltTest,
    ::testing::Values(
        Tilt{"standing still", {0.f, 0.f}, 0.f, true, {0.f, 0.f, 0.f}},
        Tilt{"walking forward", {0.f, 1.f}, 0.f, true, {0.6f, 0.f, 0.f}},
        Tilt{"strafing right", {1.f, 0.f}, 0.f, true, {0.f, 0.f, -0.6f}},
        Tilt{"falling at 10", {0.f, 0.f}, 10.f, true, {-5.f, 0.f, 0.f}},
        Tilt{"falling with the effect off", {0.f, 0.f}, 10.f, false, {0.f, 0.f, 0.f}}));

struct Threshold {
    const char* what;
    float threshold;  // above the player's speed when positive
    bool headBobs;
    bool handsBob;
};

class BobThresholdTest : public ViewSwayTest, public ::testing::WithParamInterface<Threshold> {};

// The head bobs from its threshold on, the hands only above theirs: at a speed exactly on both
// the head bobs and the hands keep still.
TEST_P(BobThresholdTest, TheHeadBobsAtLeastAtItsSpeedAndTheHandsAboveIt) {
    const Threshold threshold = GetParam();
    head->Enabled = false;
    hands->Enabled = false;
    settle();
    input.setAxis("Vertical", 1.f);
    frames(3);
    head->ToggleSpeed = groundSpeed() + threshold.threshold;
    hands->ToggleSpeed = groundSpeed() + threshold.threshold;
    head->Enabled = true;
    hands->Enabled = true;
    frames(1);
    EXPECT_EQ(head->transform().localPosition() != head->StartPos, threshold.headBobs);
    EXPECT_EQ(hands->FinalPos != glm::vec3(0.f), threshold.handsBob);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BobThresholdTest,
                         ::testing::Values(Threshold{"slower than the threshold", 0.1f, false,
                                                     false},
                                           Threshold{"exactly at it", 0.f, true, false},
                                           Threshold{"faster than it", -0.1f, true, true}));

struct Footing {
    const char* what;
    bool inTheAir;
    float share;  // of the bob sample that goes to the hands
    bool rolls;
};

class HandsFootingTest : public ViewSwayTest, public ::testing::WithParamInterface<Footing> {};

TEST_P(HandsFootingTest, InTheAirTheHandsBobHalfAsMuchAndDoNotRoll) {
    const Footing footing = GetParam();
    if (footing.inTheAir) float_();
    hands->Enabled = false;
    head->ToggleSpeed = 1.f;  // well under the walk, so only the footing decides
    settle();
    input.setAxis("Vertical", 1.f);
    frames(3);
    hands->Enabled = true;
    frames(1);
    // The sample: sideways 1.3 and upward 2 times the amplitude, eased in at 24.2 a second.
    const double t = engine::Time::time();
    const float easeIn = 24.2f * kFrame;
    const glm::vec3 sample{1.3f * 0.005f * static_cast<float>(std::cos(t * 13.0 / 2.0)) * easeIn,
                           2.f * 0.005f * static_cast<float>(std::sin(t * 13.0)) * easeIn, 0.f};
    expectNear(hands->FinalPos, sample * footing.share, 1e-7f);
    EXPECT_NEAR(hands->FinalRot.z, footing.rolls ? 60.f * sample.x : 0.f, 1e-5f);
    EXPECT_EQ(head->transform().localPosition() != head->StartPos, !footing.inTheAir)
        << "the head bobs only on the ground";
}

INSTANTIATE_TEST_SUITE_P(Footings, HandsFootingTest,
                         ::testing::Values(Footing{"on the ground", false, 1.f, true},
                                           Footing{"in the air", true, 0.5f, false}));

TEST_F(ViewSwayTest, TheHandsBobFromHalfAgainThePlayersCrouchSpeed) {
    EXPECT_FLOAT_EQ(hands->ToggleSpeed, 1.5f);
    player->CroughSpeed = 2.f;
    auto& later = engine.createObject("Later", pivot).addComponent<HandsHolder>();
    EXPECT_FLOAT_EQ(later.ToggleSpeed, 3.f);

    SceneObject& crate = engine.createObject("Crate");
    crate.addComponent<engine::CharacterController>();
    auto& onACrate = engine.createObject("Hands", &crate).addComponent<HandsHolder>();
    EXPECT_FLOAT_EQ(onACrate.ToggleSpeed, 1.5f) << "no player controller to ask";
}

// Releasing the run key divides the base amplitude: the swing is narrower than before the run.
TEST_F(ViewSwayTest, TheRunKeyWidensTheHandsSwingAndItsReleaseNarrowsIt) {
    settle();
    EXPECT_FLOAT_EQ(hands->AmountValue, 0.005f);
    input.keyDown(engine::Key::LeftShift);
    frames(1);
    EXPECT_FLOAT_EQ(hands->AmountValue, 0.007f);
    frames(5);
    EXPECT_FLOAT_EQ(hands->AmountValue, 0.007f);
    input.keyUp(engine::Key::LeftShift);
    frames(1);
    EXPECT_FLOAT_EQ(hands->AmountValue, 0.005f / 1.4f);
}

TEST_F(ViewSwayTest, StandingStillTheHeadEasesBackToItsStartingPose) {
    settle();
    head->transform().setLocalPosition(head->StartPos + glm::vec3(0.1f, 0.f, 0.f));
    head->transform().setLocalRotation(engine::quatFromEuler({0.f, 0.f, 10.f}));
    frames(1);
    expectNear(head->transform().localPosition(),
               head->StartPos + glm::vec3(0.1f * (1.f - kFrame), 0.f, 0.f), 1e-6f);
    frames(400);
    expectNear(head->transform().localPosition(), head->StartPos, 1e-4f);
    EXPECT_NEAR(std::abs(head->transform().localRotation().w), 1.f, 1e-6f) << "no tilt left";
}

// The hands' target starts at the pivot's origin and drifts toward their starting place only
// while they are away from it, so hands that start elsewhere first ease toward the origin.
TEST_F(ViewSwayTest, StandingStillTheHandsEaseTowardATargetThatDriftsBackWhileTheyAreAway) {
    settle();
    const glm::vec3 start{0.2f, -0.2f, 0.3f};
    auto& held = engine.createObject("Held", pivot).addComponent<HandsHolder>();
    held.transform().setLocalPosition(start);
    held.StartPos = start;
    frames(1);
    expectNear(held.FinalPos, glm::vec3(0.f), 0.f);
    expectNear(held.transform().localPosition(), start * (1.f - 24.2f * kFrame), 1e-6f);
    frames(1);
    expectNear(held.FinalPos, start * kFrame, 1e-6f);
}

}  // namespace
}  // namespace firstPerson::testing
