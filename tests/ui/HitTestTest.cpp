/*
 * Checks which UI element a pointer press reaches, and which control then gets the press, the
 * release or the click. Each test attaches the same JSON scene to a fresh engine, feeds pointer
 * events to UiSystem at fixed screen points and ticks the engine. The bindings in the scene call
 * Probe, whose journal keeps the calls in order, so the tests compare that list or ask UiSystem
 * directly what was hit. Points are in screen pixels, with y growing upward.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Probe.h"
#include "UiScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace engine::testing {
namespace {

// On the 1280 x 720 screen, centre (640, 360):
//   Back   x 440..840, y 260..460        Front  x 740..940, y 260..460 (over Back's right end)
//   Hidden (inactive) and Glass (no raycast target) over the middle of the screen
//   Shoot  an event trigger with no artwork of its own, x 190..290, y 310..410, its Icon inside
//   Blocker an image without a handler, x 190..290, y 510..610
//   Off    a disabled event trigger, x 990..1090, y 510..610
//   Under  a button at x 540..740, y 60..160, beneath Cover of the Prompt canvas, which comes
//          first in the scene but draws on top (sortingOrder 1)
const char* const kScene = R"({"objects": [
  {"name": "Probe", "components": [{"type": "Probe"}]},
  {"name": "Prompt", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [0, -250]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Probe", "op": "Probe.Note", "arg": "cover"}]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Under", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [0, -250]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Probe", "op": "Probe.Note", "arg": "under"}]}]},
    {"name": "Back", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 200]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Probe", "op": "Probe.Note", "arg": "back"}]}]},
    {"name": "Front", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [200, 0]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Probe", "op": "Probe.Note", "arg": "front"}]}]},
    {"name": "Hidden", "active": false, "components": [
      {"type": "RectTransform", "sizeDelta": [1280, 720]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Probe", "op": "Probe.Note", "arg": "hidden"}]}]},
    {"name": "Glass", "components": [
      {"type": "RectTransform", "sizeDelta": [1280, 720]},
      {"type": "Image", "raycastTarget": false}]},
    {"name": "Shoot", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-400, 0]},
      {"type": "EventTrigger",
       "pointerDown": [{"target": "/Probe", "op": "Probe.Note", "arg": "shoot down"}],
       "pointerUp": [{"target": "/Probe", "op": "Probe.Note", "arg": "shoot up"}]}],
     "children": [
      {"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]},
                                      {"type": "Image"}]}]},
    {"name": "Blocker", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-400, 200]},
      {"type": "Image"}]},
    {"name": "Off", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [400, 200]},
      {"type": "EventTrigger", "enabled": false}]}]}]})";

class HitTestTest : public ::testing::Test {
protected:
    // The journal is static and outlives each test, so it is emptied first; otherwise calls
    // recorded by one test would show up in the next.
    void SetUp() override {
        Probe::journal.clear();
        attachScene(engine, kScene);
    }
    // The press and release share one point with no move between them. The tick belongs to the
    // tap, as the tests read the journal only after one.
    void tap(glm::vec2 point, int pointer = 0) {
        ui.pointerDown(pointer, point);
        ui.pointerUp(pointer, point);
        engine.tick(0.0);
    }
    // Null becomes the text "none", so a table row can state that nothing was hit and a failure
    // prints paths instead of addresses.
    static std::string pathOf(const SceneObject* object) {
        return object ? object->path() : "none";
    }

    Engine engine;
    UiSystem& ui = UiSystem::current();
};

TEST_F(HitTestTest, TheTopmostElementTakingThePointerWins) {
    // hit is what raycast finds at the point, receiver the object that takes a press there. They
    // differ for artwork inside a control and for artwork without a handler.
    struct Case {
        const char* what;
        glm::vec2 point;
        const char* hit;
        const char* receiver;
    };
    // Hidden and Glass come after Back and Front and span the whole screen, so the Back and Front
    // rows would fail too if either counted as a hit. Icon covers x 220..260, y 340..380: (240,
    // 360) hits it, while (200, 320) is inside Shoot but outside Icon.
    const Case cases[] = {
        {"one button alone", {500, 360}, "/Canvas/Back", "/Canvas/Back"},
        {"overlap: the later sibling is on top", {790, 360}, "/Canvas/Front", "/Canvas/Front"},
        {"the other button alone", {900, 360}, "/Canvas/Front", "/Canvas/Front"},
        {"a child's artwork passes the press to its control",
         {240, 360},
         "/Canvas/Shoot/Icon",
         "/Canvas/Shoot"},
        {"a handler with no artwork is hit on its own rectangle",
         {200, 320},
         "/Canvas/Shoot",
         "/Canvas/Shoot"},
        {"an image without a handler swallows the press", {240, 560}, "/Canvas/Blocker", "none"},
        {"a disabled handler is not hit", {1040, 560}, "none", "none"},
        {"a higher sortingOrder canvas is on top", {640, 110}, "/Prompt/Cover", "/Prompt/Cover"},
        {"free screen: inactive and non-raycast elements are ignored", {100, 100}, "none", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pathOf(ui.raycast(c.point)), c.hit);
        EXPECT_EQ(pathOf(ui.receiverAt(c.point)), c.receiver);
    }
}

// The first point lies in both Back and Front, the last in both Under and Cover. An extra entry in
// the journal would mean that a covered button was clicked as well.
TEST_F(HitTestTest, ATapClicksOnlyTheButtonOnTop) {
    tap({790, 360});
    tap({500, 360});
    tap({640, 110});
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"front", "back", "cover"}));
}

// A button that is not interactable loses its click but stays the receiver, so the press must not
// fall through to Back, which also contains x 790.
TEST_F(HitTestTest, ACoveringButtonThatIsNotInteractableStillCoversAndClicksNothing) {
    engine.find("/Canvas/Front")->getComponent<Button>()->interactable = false;
    tap({790, 360});
    EXPECT_TRUE(Probe::journal.empty());
    EXPECT_EQ(pathOf(ui.receiverAt({790, 360})), "/Canvas/Front");
}

TEST_F(HitTestTest, DeactivatingTheCoverUncoversTheButtonBeneath) {
    engine.find("/Canvas/Front")->setActive(false);
    // Only the root of the prompt is switched off; Cover has to go with its inactive parent for
    // Under to be reached.
    engine.find("/Prompt")->setActive(false);
    tap({790, 360});
    tap({640, 110});
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"back", "under"}));
}

TEST_F(HitTestTest, AReleaseAwayFromThePressedButtonIsNoClick) {
    ui.pointerDown(0, {500, 360});
    // x 900 is past Back's right edge at 840 and inside Front, so the release lands on a different
    // button from the press.
    ui.pointerMove(0, {900, 360});
    ui.pointerUp(0, {900, 360});
    engine.tick(0.0);
    EXPECT_TRUE(Probe::journal.empty()) << "neither Back (left) nor Front (not pressed)";
}

TEST_F(HitTestTest, TheReleaseReachesThePressedControlEvenAfterItWasHidden) {
    ui.pointerDown(3, {240, 360});
    engine.tick(0.0);
    EXPECT_EQ(pathOf(ui.pressedBy(3)), "/Canvas/Shoot");
    engine.find("/Canvas/Shoot")->setActive(false);
    // Nothing takes the pointer at (10, 10) and Shoot is hidden by now, so "shoot up" can come
    // only from the remembered press, not from a new hit test.
    ui.pointerUp(3, {10, 10});
    engine.tick(0.0);
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"shoot down", "shoot up"}));
    EXPECT_EQ(ui.pressedBy(3), nullptr);
}

TEST_F(HitTestTest, FingersAreTrackedApartAndALostReleaseIsMadeUpForAtTheNextPress) {
    ui.pointerDown(0, {240, 360});
    ui.pointerDown(1, {500, 360});
    ui.pointerUp(1, {500, 360});
    engine.tick(0.0);
    EXPECT_EQ(pathOf(ui.pressedBy(0)), "/Canvas/Shoot") << "finger 1 left finger 0 alone";
    ui.pointerDown(0, {900, 360});  // finger 0 comes down again: its release was lost
    ui.pointerUp(0, {900, 360});
    engine.tick(0.0);
    // The second press of finger 0 first releases Shoot and then presses Front, hence "shoot up"
    // before "front". "back" stands earlier because finger 1 had already finished its click.
    EXPECT_EQ(Probe::journal,
              (std::vector<std::string>{"shoot down", "back", "shoot up", "front"}));
}

// Back goes away between press and release, so the remembered press must not outlive the object:
// the release at the same point calls nothing.
TEST_F(HitTestTest, ADestroyedPressedControlIsForgotten) {
    ui.pointerDown(0, {500, 360});
    engine.tick(0.0);
    engine.destroy(*engine.find("/Canvas/Back"));
    ui.pointerUp(0, {500, 360});
    engine.tick(0.0);
    EXPECT_TRUE(Probe::journal.empty());
}

}  // namespace
}  // namespace engine::testing
