/*
 * Feeds simulated fingers, mouse, keys and axes to the player controller and checks how it looks,
 * jumps, crouches, runs, steps and pauses. Most tests settle the rig, set input, advance a counted
 * number of frames of kFrame seconds and read back the controller, camera, animators or audio
 * source. Values that ease toward a target get long runs of 150 or 200 frames, while those that
 * must change at once are read after one. Input stays held until released, so the order of input
 * calls and frames decides what each frame sees. The pause tests add a menu and panel that freeze
 * the same player.
 */
#include <cmath>

#include "PlayerRig.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "player/MENU.h"

namespace firstPerson::testing {
namespace {

using engine::Key;
using firstPerson::testing::PrintTo;

// The forward vector has length 1, so its y is the sine of the upward tilt and, on a level body,
// its x the sine of the turn to the right. The tests compare those parts with this.
float sinDegrees(float degrees) {
    return std::sin(glm::radians(degrees));
}

class PlayerControllerTest : public PlayerRig {};

// The expected angle is -2 degrees for each pixel upward, held within -80 to 80.
struct Drag {
    const char* what;
    float upward;  // pixels per frame, screen y up
    int frames;
    float lookAngle;
};

class LookTest : public PlayerRig, public ::testing::WithParamInterface<Drag> {};

// The look angle follows the finger at once and the camera pivot eases after it; a positive
// angle tilts the view down, so a finger moved up lowers the angle and the view looks up.
TEST_P(LookTest, AFingerDraggedUpOrDownTiltsTheViewWithinTheLimit) {
    const Drag drag = GetParam();
    settle();
    glm::vec2 finger = kLookArea;
    input.touchDown(1, finger);
    // One frame with the finger down and at rest, so the first move is measured from where it
    // landed.
    frames(1);
    for (int i = 0; i < drag.frames; ++i) {
        // Touch positions are absolute, so the finger's place is summed here and the travel of a
        // frame is the difference between two places.
        finger.y += drag.upward;
        input.touchMove(1, finger);
        frames(1);
    }
    EXPECT_FLOAT_EQ(player->lookAngle(), drag.lookAngle);
    // Three seconds, long enough for the eased pivot to catch up with the angle; the angle itself
    // must not drift meanwhile.
    frames(150);  // the finger rests: no travel, no more look
    EXPECT_FLOAT_EQ(player->lookAngle(), drag.lookAngle);
    // The sign flips because a positive angle looks down: an angle of -20 gives a forward y of sin
    // 20, about 0.34.
    EXPECT_NEAR(pivot->transform().forward().y, sinDegrees(-drag.lookAngle), 1e-3f);
    EXPECT_NEAR(body->transform().forward().z, 1.f, 1e-6f) << "a vertical drag never turns";
}

// Three frames of 30 pixels would make 180 degrees, so the last two cases run well past the limit
// of 80.
INSTANTIATE_TEST_SUITE_P(
    Drags, LookTest,
    ::testing::Values(Drag{"ten pixels up looks up by twenty degrees", 10.f, 1, -20.f},
                      Drag{"ten pixels down looks down by twenty degrees", -10.f, 1, 20.f},
                      Drag{"far up stops at the upper limit", 30.f, 3, -80.f},
                      Drag{"far down stops at the lower limit", -30.f, 3, 80.f}));

TEST_F(PlayerControllerTest,
       ASidewaysDragTurnsTheBodyByTheFingersTravelAndALiftedFingerTurnsNothing) {
    settle();
    input.touchDown(1, kLookArea);
    // The finger lands and moves within the same frame, and its 10 pixels must still count as
    // travel.
    input.touchMove(1, kLookArea + glm::vec2{10.f, 0.f});
    frames(1);
    EXPECT_EQ(touchField->TouchDist, glm::vec2(10.f, 0.f));
    EXPECT_FLOAT_EQ(player->Lookhorizontal, 10.f);
    const glm::vec3 turned = body->transform().forward();
    EXPECT_NEAR(turned.x, sinDegrees(20.f), 1e-5f) << "twenty degrees to the right";

    // The finger lifts 30 pixels further on than it was last seen; that last stretch must not turn
    // the body.
    input.touchUp(1, kLookArea + glm::vec2{40.f, 0.f});
    frames(3);
    EXPECT_EQ(touchField->TouchDist, glm::vec2(0.f, 0.f));
    EXPECT_NEAR(body->transform().forward().x, turned.x, 1e-6f);
}

// The thumb holds the joystick and a finger the look area; when the thumb lifts, the finger
// moves up the touch list, but the look still follows that finger and nothing else.
TEST_F(PlayerControllerTest, TheLookFollowsItsFingerWhenAFingerDownBeforeItLifts) {
    settle();
    // Puts the mouse far from both fingers, so a look that fell back on the mouse position would
    // show up as a jump.
    input.setMousePosition({5.f, 5.f});
    const glm::vec2 thumb{200.f, 200.f};
    input.touchDown(0, thumb);
    input.touchDown(1, kLookArea);
    frames(1);
    input.touchUp(0, thumb);
    frames(2);  // the lifted thumb shows once more, then leaves the list
    // Makes sure the looking finger really is first in the list now, since otherwise the checks
    // below would prove nothing.
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_FLOAT_EQ(player->lookAngle(), 0.f);
    EXPECT_NEAR(body->transform().forward().z, 1.f, 1e-6f) << "no jump while the finger rests";

    input.touchMove(1, kLookArea + glm::vec2{0.f, 10.f});
    frames(1);
    EXPECT_EQ(touchField->TouchDist, glm::vec2(0.f, 10.f));
    EXPECT_FLOAT_EQ(player->lookAngle(), -20.f);
}

TEST_F(PlayerControllerTest, AMousePressOnTheLookAreaLooksWithTheMouse) {
    settle();
    input.setMousePosition(kLookArea);
    input.mouseButtonDown(0);
    frames(1);
    // Ten pixels down gives +20 degrees, the same scale and sign as a finger's drag.
    input.setMousePosition(kLookArea + glm::vec2{0.f, -10.f});
    frames(1);
    EXPECT_FLOAT_EQ(player->lookAngle(), 20.f);
}

struct Jump {
    const char* what;
    float startHeight;
    bool canMove;
    bool isClimbing;
    bool jumps;
};

class JumpTest : public PlayerRig, public ::testing::WithParamInterface<Jump> {};

TEST_P(JumpTest, TheJumpButtonGivesTheJumpSpeedOnlyOnTheGroundWithTheControlsFree) {
    const Jump jump = GetParam();
    // From 1.1 the player has landed by the end of settling; from 20 it is expected to be still
    // falling.
    body->transform().setLocalPosition({0.f, jump.startHeight, 0.f});
    settle();
    // Set after settling, so the player reaches its starting state with the default controls.
    player->canMove = jump.canMove;
    player->isClimbing = jump.isClimbing;
    input.buttonDown("Jump");
    frames(1);
    // An exact comparison: in the frame of the jump the vertical speed is the jump speed itself,
    // with no gravity taken off yet. The test compares two bools, so a jump that should not happen
    // fails as well as one that is missing.
    EXPECT_EQ(player->moveDirection.y == player->jumpSpeed, jump.jumps);
    // Height is compared from the first frame to the second, so the drop before the button does
    // not matter.
    const float heightAfterOne = feetY();
    frames(1);
    EXPECT_EQ(feetY() > heightAfterOne, jump.jumps) << "it rises only after a jump";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JumpTest,
    ::testing::Values(Jump{"on the ground", 1.1f, true, false, true},
                      Jump{"in the air", 20.f, true, false, false},
                      Jump{"on the ground with the controls taken", 1.1f, false, false, false},
                      Jump{"on the ground while climbing", 1.1f, true, true, false}));

TEST_F(PlayerControllerTest,
       WithoutItsControlsThePlayerStillFallsAndCrouchesButNeitherWalksNorLooks) {
    // High enough that ten frames of falling, less than half a metre, never reach the ground and
    // gravity adds up undisturbed.
    body->transform().setLocalPosition({0.f, 20.f, 0.f});
    player->canMove = false;
    input.setAxis("Vertical", 1.f);
    input.setAxis("Horizontal", 1.f);
    input.buttonDown("Jump");
    input.keyDown(Key::LeftControl);
    input.touchDown(1, kLookArea);
    frames(1);
    input.touchMove(1, kLookArea + glm::vec2{30.f, 30.f});
    frames(9);

    // Ten frames in all, one above and nine here: -20 x 10 x 0.02 = -4 metres a second.
    EXPECT_NEAR(player->moveDirection.y, -20.f * 10 * kFrame, 1e-4f) << "gravity, every frame";
    EXPECT_LT(body->transform().position().y, 20.f);
    EXPECT_EQ(player->vertical, 0.f);
    EXPECT_EQ(player->horizontal, 0.f);
    EXPECT_NEAR(body->transform().position().x, 0.f, 1e-6f);
    EXPECT_NEAR(body->transform().position().z, 0.f, 1e-6f);
    EXPECT_EQ(player->lookAngle(), 0.f);
    EXPECT_NEAR(body->transform().forward().z, 1.f, 1e-6f);
    EXPECT_TRUE(player->crouching());
    // The height is still easing down after ten frames, so it is only expected to be below the
    // standing 2.
    EXPECT_LT(controller->height(), 2.f);
}

// Crouched under something less than 0.8 above the camera, the player stays crouched, at the
// crouched height and speed, until the way up is clear.
TEST_F(PlayerControllerTest, ALowCeilingKeepsThePlayerCrouchedUntilTheWayUpIsClear) {
    settle();
    input.keyDown(Key::LeftControl);
    // Three seconds let the height and speed ease to their crouched values, which the asserts
    // confirm before the ceiling goes in.
    frames(150);
    ASSERT_NEAR(controller->height(), player->CroughHeight, 1e-3f);
    ASSERT_NEAR(player->WalkingValue, player->CroughSpeed, 1e-3f);
    const float cameraY = camera->transform().position().y;

    SceneObject& ceiling = engine.createObject("Ceiling");
    // The box is 1 thick and centred 1 above the camera, so its underside is 0.5 above it, inside
    // the 0.8 that must be clear.
    ceiling.transform().setLocalPosition({0.f, cameraY + 0.5f + 0.5f, 0.f});
    ceiling.addComponent<engine::BoxCollider>().setSize({4.f, 1.f, 4.f});
    const float crouchedHeight = controller->height();
    const float crouchedSpeed = player->WalkingValue;
    input.keyUp(Key::LeftControl);
    frames(50);
    // Compared exactly, since even a slight creep upward over the 50 frames would mean that the
    // player had begun to stand.
    EXPECT_EQ(controller->height(), crouchedHeight);
    EXPECT_EQ(player->WalkingValue, crouchedSpeed);
    EXPECT_TRUE(player->crouching());

    engine.destroy(ceiling);
    frames(150);
    EXPECT_FALSE(player->crouching());
    EXPECT_NEAR(controller->height(), 2.f, 1e-3f);
    EXPECT_NEAR(player->WalkingValue, player->walkingSpeed, 1e-3f);
}

struct Running {
    const char* what;
    bool runButton;
    float stick;
    float fieldOfViewAfterAFrame;
    bool runningAnimation;
};

class RunTest : public PlayerRig, public ::testing::WithParamInterface<Running> {};

// The view widens toward 65 degrees at 4 a second, and only while the player runs and moves.
TEST_P(RunTest, TheFieldOfViewWidensOnlyWhileRunningAndMoving) {
    const Running run = GetParam();
    // Settling comes before the run button and the stick, so the single frame below is the first
    // one to widen the view.
    settle();
    if (run.runButton) player->OnShiftPressedDown();
    input.setAxis("Vertical", run.stick);
    frames(1);
    EXPECT_NEAR(camera->fieldOfView(), run.fieldOfViewAfterAFrame, 1e-4f);
    EXPECT_EQ(animators[ItemChange::kLantern]->getBool("isRunning"), run.runningAnimation);
    // Each frame closes 4 x 0.02 = 8% of the gap, so after 200 frames the rest of the 5 degrees is
    // far below the tolerance.
    frames(200);
    EXPECT_NEAR(camera->fieldOfView(), run.runningAnimation ? 65.f : 60.f, 1e-3f);

    player->OnShiftPressedUp();
    input.setAxis("Vertical", 0.f);
    frames(200);
    EXPECT_NEAR(camera->fieldOfView(), 60.f, 1e-3f) << "and narrows back";
    EXPECT_FALSE(animators[ItemChange::kLantern]->getBool("isRunning"));
}

// One frame of running gives 60 + 5 x 4 x 0.02 = 60.4 degrees; the other two cases must stay at
// 60.
INSTANTIATE_TEST_SUITE_P(Cases, RunTest,
                         ::testing::Values(Running{"running forward", true, 1.f,
                                                   60.f + 5.f * 4.f * kFrame, true},
                                           Running{"running on the spot", true, 0.f, 60.f, false},
                                           Running{"walking", false, 1.f, 60.f, false}));

TEST_F(PlayerControllerTest, TheRunningSpeedBuildsUpEvenStandingStillAndDropsAtOnceOnRelease) {
    settle();
    // Capturing begins after settling, so the two lines counted come from the button press alone.
    engine::LogCapture log;
    player->OnShiftPressedDown();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "True");
    EXPECT_EQ(log.lines()[1].text, "False") << "not moving";

    frames(50);
    // The speed starts at 3 and closes 2 x 0.02 = 4% of its gap to 4 in each frame, so 50 frames
    // leave 0.96^50, about 0.13, which makes 3.87.
    EXPECT_NEAR(player->runningSpeed(), 4.f - 1.f * std::pow(1.f - 2.f * kFrame, 50.f), 1e-4f);
    input.setAxis("Vertical", 1.f);
    frames(1);
    EXPECT_GT(player->vertical, 3.8f) << "the first step runs at the built-up speed";

    player->OnShiftPressedUp();
    frames(1);
    // No easing on the way down: one frame after the release the running speed equals the walking
    // speed exactly.
    EXPECT_EQ(player->runningSpeed(), player->WalkingValue);
    EXPECT_FLOAT_EQ(player->vertical, 3.f);
}

struct HeldItem {
    const char* what;
    int index;
    int animated;  // the item whose controller walks, -1 for none
};

class WalkAnimationTest : public PlayerRig, public ::testing::WithParamInterface<HeldItem> {};

TEST_P(WalkAnimationTest, OnlyTheHeldItemWalksAndStandingStillStopsThemAll) {
    const HeldItem held = GetParam();
    settle();
    itemChange->setEnabled(false);  // holds the index as given, in range or not
    itemChange->ItemIdInt = held.index;
    input.setAxis("Vertical", 1.f);
    player->OnShiftPressedDown();
    frames(1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // With -1 as the animated item no index matches, so all four controllers must stay still.
        EXPECT_EQ(animators[static_cast<std::size_t>(i)]->getBool("isWalking"), i == held.animated);
        EXPECT_EQ(animators[static_cast<std::size_t>(i)]->getBool("isRunning"), i == held.animated);
    }
    // The run button is still held here, so running must stop for want of movement and not because
    // of a release.
    input.setAxis("Vertical", 0.f);
    frames(1);
    for (engine::Animator* animator : animators) {
        EXPECT_FALSE(animator->getBool("isWalking"));
        EXPECT_FALSE(animator->getBool("isRunning"));
    }
}

// The last two indices lie just outside the four items; they must animate nothing.
INSTANTIATE_TEST_SUITE_P(Indices, WalkAnimationTest,
                         ::testing::Values(HeldItem{"the lantern", 0, 0},
                                           HeldItem{"empty hands", 1, 1}, HeldItem{"the gun", 2, 2},
                                           HeldItem{"the axe", 3, 3},
                                           HeldItem{"past the last item", 4, -1},
                                           HeldItem{"before the first item", -1, -1}));

// Standing still once restarted a footstep every frame (a buzz at the frame rate) and walking
// let one play out and then went silent. A footfall comes soon after setting off, then one a
// stride, quicker running, and none standing, against a wall or in the air.
TEST_F(PlayerControllerTest, FootstepsSoundEachStrideWalkedAndNoneStandingStill) {
    settle();
    frames(50);
    EXPECT_EQ(player->stepsTaken, 0);
    EXPECT_TRUE(source->activeOneShots().empty()) << "standing still is silent";

    input.setAxis("Vertical", 1.f);
    frames(6);  // 0.36 m: past the first quarter stride
    EXPECT_EQ(player->stepsTaken, 1);
    ASSERT_EQ(source->activeOneShots().size(), 1u);
    EXPECT_EQ(source->activeOneShots()[0].clip, &grassStep);
    // By 6 m the steps have fallen at 0.3, 1.5, 2.7, 3.9 and 5.1 m, which makes five; the next is
    // due at 6.3 m.
    frames(94);  // 2 s at 3 m/s: 6 m, a step each 1.2 m after the first at 0.3 m
    EXPECT_EQ(player->stepsTaken, 5);

    input.setAxis("Vertical", 0.f);
    frames(50);
    EXPECT_EQ(player->stepsTaken, 5) << "no step once stopped";
    EXPECT_TRUE(source->activeOneShots().empty()) << "the last step has rung out";
}

TEST_F(PlayerControllerTest, RunningStepsCoverMoreGroundAndTheAirTakesNone) {
    player->runningStride = 1.6f;
    settle();
    player->OnShiftPressedDown();
    input.setAxis("Vertical", 1.f);
    frames(100);
    // The factor drops the height, leaving the distance over the ground from the origin, where the
    // player starts.
    const float covered = glm::length(body->transform().position() * glm::vec3(1, 0, 1));
    // The first step comes after a quarter stride, 1.6 / 4 = 0.4 m, then one each 1.6 m. The cast
    // rounds down: 7.5 m gives 1 + 4 = 5 steps.
    EXPECT_EQ(player->stepsTaken, 1 + static_cast<int>((covered - 0.4f) / 1.6f));

    const int onTheGround = player->stepsTaken;
    // Lifted 30 m, the player falls less than 2 m in the 20 frames and cannot land, while the
    // stick is still held forward.
    body->transform().setPosition(body->transform().position() + glm::vec3(0.f, 30.f, 0.f));
    frames(20);
    EXPECT_EQ(player->stepsTaken, onTheGround) << "falling, the feet touch nothing";
}

struct Underfoot {
    const char* what;
    const char* groundName;
    int surface;  // 0 grass, 1 gravel, 2 road
};

class FootstepSurfaceTest : public PlayerControllerTest,
                            public ::testing::WithParamInterface<Underfoot> {};

// The ground's name says what it is made of, as the levels name their roads and gravel paths.
TEST_P(FootstepSurfaceTest, TheStepSoundsOfWhatIsUnderfoot) {
    // Renamed before settling, so the ground has its name from the player's first step on.
    ground->setName(GetParam().groundName);
    settle();
    input.setAxis("Vertical", 1.f);
    // Six frames cover 0.36 m, enough for the first step at 0.3 m and no second one.
    frames(6);
    // In the order of the surface numbers, which index this array.
    const engine::AudioClip* clips[] = {&grassStep, &gravelStep, &roadStep};
    ASSERT_EQ(source->activeOneShots().size(), 1u);
    EXPECT_EQ(source->activeOneShots()[0].clip, clips[GetParam().surface]);
}

// The longer names show that the word need not be the whole name, and that a ground with none of
// the words counts as grass.
INSTANTIATE_TEST_SUITE_P(Grounds, FootstepSurfaceTest,
                         ::testing::Values(Underfoot{"plain ground is grass", "Ground", 0},
                                           Underfoot{"a road", "Road", 2},
                                           Underfoot{"a named road", "Farm Road", 2},
                                           Underfoot{"gravel", "Gravel", 1},
                                           Underfoot{"a path is gravel", "Shed Path", 1}));

TEST_F(PlayerControllerTest, WalkingMovesAlongTheWayTheBodyFaces) {
    settle();
    body->transform().setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
    input.setAxis("Vertical", 1.f);
    frames(50);
    // Three metres a second for one second makes 3 m, and all of it must go along x, none along z.
    EXPECT_NEAR(body->transform().position().x, 3.f * 50 * kFrame, 0.02f) << "facing +x";
    EXPECT_NEAR(body->transform().position().z, 0.f, 1e-3f);
}

// The back key's pause, with its panel and the menu animation.
class PauseTest : public PlayerRig {
protected:
    PauseTest() {
        panel = &engine.createObject("MenuPanel");
        // Hidden before the first frame, because the menu takes a shown panel as a pause.
        panel->setActive(false);
        SceneObject& menuObject = engine.createObject("Menu");
        menu = &menuObject.addComponent<MENU>();
        menu->MenuPanel = panel;
        menu->ani = &menuObject.addComponent<engine::Animator>();
        menu->Player = player;
    }
    void pressBack() {
        input.keyDown(Key::Escape);
        frames(1);
        // Released after the frame, so that the next call is a new press and not a key still held.
        input.keyUp(Key::Escape);
    }

    SceneObject* panel;
    MENU* menu;
};

TEST_F(PauseTest, TheBackKeyOpensAndClosesThePauseInTurn) {
    settle();
    pressBack();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(player->canMove);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(engine::Input::cursorVisible());
    EXPECT_EQ(engine::Input::cursorLockMode(), engine::CursorLockMode::None);
    EXPECT_TRUE(menu->ani->getBool("START"));

    // The stick is pushed only once the pause is on, so any movement in the ten frames would come
    // from a player that was not frozen.
    input.setAxis("Vertical", 1.f);
    const glm::vec3 pausedAt = body->transform().position();
    frames(10);
    EXPECT_EQ(body->transform().position(), pausedAt) << "paused, nothing moves";

    // Frames still run at time scale 0, which lets the menu read the key that ends the pause.
    pressBack();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(player->canMove);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(engine::Input::cursorVisible());
    EXPECT_EQ(engine::Input::cursorLockMode(), engine::CursorLockMode::Locked);
    EXPECT_FALSE(menu->ani->getBool("START"));
}

// The panel is the one pause: shown or hidden by anyone (a pause button's manager, its RESUME),
// the game freezes or runs and the controls go or come back with it.
TEST_F(PauseTest, ThePanelShownOrHiddenByAnyoneIsThePause) {
    settle();
    panel->setActive(true);
    // The menu has to notice the panel by itself, as nothing calls it here; one frame must be
    // enough, and again when the panel is hidden.
    frames(1);
    EXPECT_FALSE(player->canMove);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(menu->ani->getBool("START"));

    panel->setActive(false);
    frames(1);
    EXPECT_TRUE(player->canMove);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(menu->ani->getBool("START"));
}

}  // namespace
}  // namespace firstPerson::testing
