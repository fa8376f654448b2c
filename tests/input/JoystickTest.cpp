/*
 * Checks the on-screen stick from finger to axis. The fixture builds a canvas with a stick and its
 * knob from scene text, and the tests feed touches to the input system, run a frame to deliver
 * them, then read the Horizontal and Vertical axes and sometimes the knob's place. They cover the
 * scaling and clamping of a drag, which finger owns the stick, how it combines with keys and set
 * axes, and letting go when it is disabled or destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/ui/RectTransform.h"

namespace engine::testing {
namespace {

// A stick of radius 80 centred at (240, 160) on the 1280 x 720 screen, with a knob.
class JoystickTest : public ::testing::Test {
protected:
    // The canvas middle, (640, 360), plus the stick's anchored position of (-400, -200).
    static constexpr glm::vec2 kCentre{240.f, 160.f};

    void SetUp() override {
        auto built = SceneFile::buildFromText(R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Stick", "components": [
              {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [-400, -200]},
              {"type": "Image"},
              {"type": "VirtualJoystick", "radius": 80, "handle": "/Canvas/Stick/Knob"}],
             "children": [{"name": "Knob", "components": [
              {"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}]}]}]}]})",
                                              "stick.json", engine);
        for (auto& root : built)
            engine.attach(std::move(root));
        // Paths resolve only once the roots are attached, so the lookups come last.
        stick = engine.find("/Canvas/Stick")->getComponent<VirtualJoystick>();
        knob = engine.find("/Canvas/Stick/Knob")->getComponent<RectTransform>();
    }
    // The frame that delivers what the fingers did since the last one.
    void frame() { engine.tick(0.0); }
    static glm::vec2 axes() { return {Input::getAxis("Horizontal"), Input::getAxis("Vertical")}; }

    Engine engine;
    // Has to stay below the engine: members are initialised in the order they are declared.
    InputSystem& input = InputSystem::current();
    VirtualJoystick* stick = nullptr;
    RectTransform* knob = nullptr;
};

void expectNear(glm::vec2 got, glm::vec2 expected) {
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.y, expected.y, 1e-4f);
}

// The axes are the finger's offset from the centre divided by the radius, so (-20, 60) over 80
// gives (-0.25, 0.75). Past the rim the length is clamped and not each axis alone: (120, 120) is
// about 170 long and comes out as the unit diagonal, not (1, 1).
TEST_F(JoystickTest, ADragFromTheCentreYieldsItsShareOfTheRadiusClampedAtTheRim) {
    struct Case {
        const char* what;
        glm::vec2 drag;
        glm::vec2 axes;
    };
    const Case cases[] = {
        {"right by the radius", {80, 0}, {1, 0}},
        {"right by half the radius", {40, 0}, {0.5f, 0}},
        {"right past the rim", {200, 0}, {1, 0}},
        {"down by half the radius", {0, -40}, {0, -0.5f}},
        {"up and left inside", {-20, 60}, {-0.25f, 0.75f}},
        {"diagonally past the rim", {120, 120}, {0.70710678f, 0.70710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input.touchDown(0, kCentre);
        input.touchMove(0, kCentre + c.drag);
        engine.tick(0.1);
        expectNear(axes(), c.axes);
        expectNear(knob->screenPosition(), kCentre + c.axes * 80.f);
        // Lifting brings the axes and the knob back to rest, so the same finger can start the next
        // case afresh.
        input.touchUp(0, kCentre + c.drag);
        engine.tick(0.1);
        expectNear(axes(), {0, 0});
        expectNear(knob->screenPosition(), kCentre);
    }
}

TEST_F(JoystickTest, WithoutARadiusHalfTheSmallerSideIsUsed) {
    stick->radius = 0.f;  // 200 x 200: a radius of 100
    input.touchDown(0, kCentre);
    input.touchMove(0, kCentre + glm::vec2{50, 0});
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.5f);
}

// The first finger lands 40 off centre and yields 0.5 without moving, as the offset counts from
// the stick's centre and not from the touch. The second finger's press, drag and lift change
// nothing.
TEST_F(JoystickTest, OnlyTheFingerThatPressedItMovesIt) {
    input.touchDown(0, kCentre + glm::vec2{40, 0});
    input.touchDown(1, kCentre + glm::vec2{-80, 0});
    input.touchMove(1, kCentre + glm::vec2{-80, 80});
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.5f);
    input.touchUp(1, kCentre);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.5f);
    input.touchUp(0, kCentre);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.f);
}

// A finger is taken on at its press, so sliding onto the stick later does not claim it.
TEST_F(JoystickTest, AFingerThatWentDownElsewhereDoesNotMoveIt) {
    input.touchDown(0, {900, 600});
    input.touchMove(0, kCentre + glm::vec2{80, 0});
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.f);
}

// The stick's -0.5 beats the eased 0.3, but the raw key is already at 1 and beats the stick. The
// vertical value set afterwards is readable without another frame.
TEST_F(JoystickTest, TheStickAndTheKeysCombineByTheLargerMagnitude) {
    input.touchDown(0, kCentre + glm::vec2{-40, 0});
    input.keyDown(Key::D);
    engine.tick(0.1);  // the eased key reaches 0.3
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1.f);
    input.setAxis("Vertical", -0.75f);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), -0.75f);
}

// Disabling takes effect before any frame runs: the axis is 0 and the knob is back at the centre.
// The finger still down does not get the stick back by moving; after a lift and re-enabling, a new
// press does.
TEST_F(JoystickTest, ADisabledStickLetsGoAndYieldsNothing) {
    input.touchDown(0, kCentre + glm::vec2{80, 0});
    frame();
    stick->setEnabled(false);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.f);
    expectNear(knob->screenPosition(), kCentre);
    input.touchMove(0, kCentre + glm::vec2{80, 80});
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f);
    input.touchUp(0, kCentre);
    frame();

    stick->setEnabled(true);
    input.touchDown(0, kCentre + glm::vec2{0, 40});
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.5f);
    // Destroying the canvas takes the stick below it along, and the axis is read with no frame in
    // between.
    engine.destroy(*engine.find("/Canvas"));
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f) << "a destroyed stick yields nothing";
}

}  // namespace
}  // namespace engine::testing
