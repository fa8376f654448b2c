/*
 * Drives buttons, sliders and images through small scenes written as JSON and checks what they run
 * and what they show. Scene bindings and code listeners append to Probe::journal, so comparing
 * that list checks both which handlers ran and in what order. The journal is static and outlives a
 * test, so the tests that read it clear it first. Fingers are given in screen pixels to UiSystem
 * or InputSystem, and their clicks run inside the next engine.tick, so a tick has to follow the
 * events before the journal is compared. The last tests cover how images hold their fill amount
 * and how sprites are found or refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Probe.h"
#include "UiScene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

// Puts one button in the middle of the screen, with a scene binding that notes "scene". A test
// that adds listeners can therefore tell from the journal which kind of handler ran.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::journal.clear();
        attachScene(engine, R"({"objects": [
          {"name": "Probe", "components": [{"type": "Probe"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Icon", "components": [
              {"type": "RectTransform"}, {"type": "Image"},
              {"type": "Button",
               "onClick": [{"target": "/Probe", "op": "Probe.Note", "arg": "scene"}]}]}]}]})");
        // The button belongs to the engine's scene; the fixture only borrows the pointer.
        button = engine.find("/Canvas/Icon")->getComponent<Button>();
    }
    // Presses and releases at the centre of the 1280 x 720 screen, where the icon sits. The click
    // waits for the tick, which passes no time, so nothing but the tap should move the scene on.
    void tap() {
        UiSystem::current().pointerDown(0, {640, 360});
        UiSystem::current().pointerUp(0, {640, 360});
        engine.tick(0.0);
    }
    Engine engine;
    Button* button = nullptr;
};

TEST_F(ButtonTest, AClickRunsTheSceneBindingsThenTheListeners) {
    // The listener is added after the scene has set its binding, and the expected order keeps the
    // binding first.
    button->addListener([] { Probe::journal.push_back("listener"); });
    tap();
    EXPECT_EQ(Probe::journal, (Journal{"scene", "listener"}));
}

// Notes the phases of the frame it runs in, from the place its order gives it.
template <SystemOrder Order>
struct PhaseNotes : System {
    // The order is a template parameter, so each instance of the template is a system type with a
    // fixed place in the frame.
    static constexpr SystemOrder order = Order;
    // Inside the parentheses `name` is the parameter, which hides the member of the same name; the
    // body would see the parameter too, but already moved from.
    explicit PhaseNotes(std::string name) : name(std::move(name)) {}
    void input() override { Probe::journal.push_back(name + " input"); }
    void update() override { Probe::journal.push_back(name + " update"); }
    std::string name;
};

// The systems are added in the reverse of their running order, so the expected journal also shows
// that SystemOrder decides, not the order of adding. The click falls after the Input system's
// input and before that of Physics, and both updates come after it, so an update already sees what
// a click changed.
TEST_F(ButtonTest, AFingerClicksInsideTheFrameInItsInputPhase) {
    engine.addSystem<PhaseNotes<SystemOrder::Physics>>("physics");
    engine.addSystem<PhaseNotes<SystemOrder::Input>>("keys");
    button->addListener(
        [] { Probe::journal.push_back("click in frame " + std::to_string(Time::frameCount())); });
    InputSystem& fingers = InputSystem::current();
    fingers.touchDown(0, {640, 360});
    engine.tick(0.0);
    // Drops the notes the two systems made during the press frame, leaving only the frame of the
    // release to compare.
    Probe::journal.clear();
    // The release is only recorded here. Were the click run at once, its handlers would act
    // outside a frame, and the empty journal on the next line would catch it.
    fingers.touchUp(0, {640, 360});
    EXPECT_TRUE(Probe::journal.empty()) << "nothing runs between frames";
    engine.tick(0.0);
    EXPECT_EQ(Probe::journal, (Journal{"keys input", "scene", "click in frame 2", "physics input",
                                       "keys update", "physics update"}));
}

// Notes its start and its greeting.
class Greeter : public Behaviour {
public:
    void start() override { Probe::journal.push_back("start"); }
    void Hello() { Probe::journal.push_back("hello"); }
    // Gives the method the name under which a scene's onClick can call it, here "Greeter.Hello".
    static void reflect(Reflector<Greeter>& r) { r.op("Hello", &Greeter::Hello); }
};
// Lets the scene text below create the component by its type name.
REGISTER_BEHAVIOUR(Greeter);

// The tap is complete before the first tick, when Greeter has not started yet. The tick has to run
// start before it hands out the waiting click, otherwise "hello" would come first and a handler
// would run on a behaviour that is not set up.
TEST(SceneLoadTapTest, ATapArrivingWithANewSceneReachesItsBehavioursOnlyAfterTheirStart) {
    Probe::journal.clear();
    Engine engine;
    // The scene as a load at the end of a frame leaves it, and a finger on its button already.
    attachScene(engine, R"({"objects": [
      {"name": "Host", "components": [{"type": "Greeter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Hello", "components": [
          {"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "/Host", "op": "Greeter.Hello"}]}]}]}]})");
    UiSystem::current().pointerDown(0, {640, 360});
    UiSystem::current().pointerUp(0, {640, 360});
    engine.tick(0.0);
    EXPECT_EQ(Probe::journal, (Journal{"start", "hello"}));
}

// Scene bindings sit in onClick and code listeners are added apart from them, yet one call clears
// both. Code that wants to keep the scene's bindings must not call removeAllListeners to drop its
// own listener.
TEST_F(ButtonTest, RemovingAllListenersReplacesTheSceneBindingsToo) {
    button->addListener([] { Probe::journal.push_back("old listener"); });
    button->removeAllListeners();
    button->addListener([] { Probe::journal.push_back("replacement"); });
    tap();
    EXPECT_EQ(Probe::journal, (Journal{"replacement"}));
    EXPECT_TRUE(button->onClick.empty());
}

TEST_F(ButtonTest, AHandlerReplacedDuringAClickTakesOverFromTheNextClick) {
    // What the cross-promotion icon does: its click handler moves to the next app and puts a
    // fresh handler in place.
    button->removeAllListeners();
    // The handler still reads `button` through its captured `this` after removing itself, so the
    // click has to keep the running handler alive until it returns. It must also not go on to the
    // handler just added, or the first tap would note both "first" and "second".
    button->addListener([this] {
        Probe::journal.push_back("first");
        button->removeAllListeners();
        button->addListener([] { Probe::journal.push_back("second"); });
    });
    tap();
    tap();
    EXPECT_EQ(Probe::journal, (Journal{"first", "second"}));
}

// Each tap has exactly one thing against it: first interactable is false, then it is restored and
// the component is disabled instead. The empty journal therefore covers both conditions
// separately. click() then runs the binding while the button is still disabled, because it does
// not ask about the state.
TEST_F(ButtonTest, OnlyAnOperableButtonClicksUnderAFinger) {
    button->interactable = false;
    tap();
    button->interactable = true;
    button->setEnabled(false);
    tap();
    EXPECT_TRUE(Probe::journal.empty());
    button->click();
    EXPECT_EQ(Probe::journal, (Journal{"scene"})) << "code may click whatever the state";
}

// A slider over 0..10 starting at 4 (a scene setting), with a binding that receives the new
// value and one with its own argument.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::journal.clear();
        // The slider is 200 pixels wide and centred, so its track runs from x 540 to 740 and each
        // 20 pixels are worth 1.
        attachScene(engine, R"({"objects": [
          {"name": "Probe", "components": [{"type": "Probe"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Music", "components": [
              {"type": "RectTransform", "sizeDelta": [200, 20]}, {"type": "Image"},
              {"type": "Slider", "value": 4, "minValue": 0, "maxValue": 10,
               "onValueChanged": [{"target": "/Probe", "op": "Probe.Volume"},
                                  {"target": "/Probe", "op": "Probe.Volume", "arg": 0.25}]}]}]}]})");
        slider = engine.find("/Canvas/Music")->getComponent<Slider>();
    }
    Engine engine;
    Slider* slider = nullptr;
};

// The journal was cleared before the scene was attached, so a binding run while loading the value
// 4 would show here.
TEST_F(SliderTest, TheSceneValueIsTheStartNotAChange) {
    EXPECT_FLOAT_EQ(slider->value(), 4.f);
    EXPECT_TRUE(Probe::journal.empty());
}

// The rule differs by who moves the slider. setValue runs the bindings only if the value, once
// clamped and rounded, differs from the current one; slide runs them even for the same value, and
// returns false without any effect when the slider is not interactable.
TEST_F(SliderTest, WhenTheChangeBindingsRun) {
    struct Case {
        const char* what;
        std::function<void(Slider&)> act;
        float value;
        Journal journal;
    };
    const Case cases[] = {
        {"code sets a new value: they run",
         [](Slider& s) { s.setValue(7.f); },
         7.f,
         {"Volume 7", "Volume 0.25"}},
        {"code sets the same value: they do not", [](Slider& s) { s.setValue(4.f); }, 4.f, {}},
        {"code sets without notice: they do not",
         [](Slider& s) { s.setValueWithoutNotify(9.f); },
         9.f,
         {}},
        {"code sets past the range: clamped, and they run",
         [](Slider& s) { s.setValue(25.f); },
         10.f,
         {"Volume 10", "Volume 0.25"}},
        {"code sets a value that clamps to the current one: they do not",
         [](Slider& s) {
             // Puts the slider at the bottom quietly first, so that -3, clamped to 0, equals the
             // current value. Starting from 4 it would count as a change.
             s.setValueWithoutNotify(0.f);
             s.setValue(-3.f);
         },
         0.f,
         {}},
        {"NaN from code reads as the bottom of the range",
         [](Slider& s) { s.setValue(std::numeric_limits<float>::quiet_NaN()); },
         0.f,
         {"Volume 0", "Volume 0.25"}},
        {"a finger slides to the value it already has: they still run",
         [](Slider& s) { EXPECT_TRUE(s.slide(4.f)); },
         4.f,
         {"Volume 4", "Volume 0.25"}},
        {"a finger cannot move a slider that is not interactable",
         [](Slider& s) {
             s.interactable = false;
             EXPECT_FALSE(s.slide(8.f));
         },
         4.f,
         {}},
        {"whole numbers round",
         [](Slider& s) {
             // 6.6 is rounded to 7 before it is stored, and the binding receives the rounded
             // value.
             s.wholeNumbers = true;
             s.setValue(6.6f);
         },
         7.f,
         {"Volume 7", "Volume 0.25"}},
        {"a finger pressed a quarter along the slider",
         [this](Slider&) {
             // x 590 is 50 pixels into the 200-pixel track: 50 / 200 * 10 = 2.5. The finger stays
             // down until the loop releases it.
             UiSystem::current().pointerDown(0, {590, 360});
             engine.tick(0.0);
         },
         2.5f,
         {"Volume 2.5", "Volume 0.25"}},
    };
    // The cases share one slider, so each starts again from 4 with the default flags. The journal
    // is cleared after the reset and right before the act, so it holds only what the case itself
    // caused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->interactable = true;
        slider->wholeNumbers = false;
        slider->setValueWithoutNotify(4.f);
        Probe::journal.clear();
        c.act(*slider);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_EQ(Probe::journal, c.journal);
        // Lifts the finger that the last case leaves pressed. It comes after the checks, so
        // nothing the release does can reach the journal they compare.
        UiSystem::current().pointerUp(0, {0, 0});
        engine.tick(0.0);
    }
}

// From 4, the press at x 640 gives 100 / 200 * 10 = 5 and notifies. The move of 5 pixels down
// changes only y, so the value stays and nothing runs, unlike a direct slide to the same value. x
// 900 is past the end at 740 and is held to 10. The 5 is reported although the 10 follows before
// the tick, so steps are not merged into the last one.
TEST_F(SliderTest, ADragRunsTheBindingsOnlyWhenTheValueMoves) {
    UiSystem& ui = UiSystem::current();
    ui.pointerDown(0, {640, 360});  // the middle: 5
    ui.pointerMove(0, {640, 365});  // the same value
    ui.pointerMove(0, {900, 365});  // past the right end: 10
    ui.pointerUp(0, {900, 365});
    engine.tick(0.0);
    EXPECT_EQ(Probe::journal, (Journal{"Volume 5", "Volume 0.25", "Volume 10", "Volume 0.25"}));
}

// A slider 400 pixels wide in the middle of the 1280 x 720 screen (its track from x 440 to 840),
// over 0..10, starting at 10, with a fill and a 20-pixel handle that stand taller than the track.
TEST(SliderPartsTest, TheFillReachesToTheValueAndTheHandleStandsOnIt) {
    Engine engine;
    // The fill's anchors of 0.3 and 0.6 match no value tested, so the slider has to overwrite
    // them. The handle's height is the track's 40 plus its sizeDelta of 16, which gives the 56
    // expected below.
    attachScene(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Volume", "components": [
          {"type": "RectTransform", "sizeDelta": [400, 40]},
          {"type": "Slider", "value": 10, "maxValue": 10, "fillRect": "/Canvas/Volume/Fill",
           "handleRect": "/Canvas/Volume/Handle"}],
         "children": [
          {"name": "Fill", "components": [
            {"type": "RectTransform", "anchorMin": [0.3, 0], "anchorMax": [0.6, 1],
             "sizeDelta": [0, 0]}, {"type": "Image"}]},
          {"name": "Handle", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
             "sizeDelta": [20, 16]}, {"type": "Image"}]}]}]}]})");
    auto& slider = *engine.find("/Canvas/Volume")->getComponent<Slider>();
    const auto& fill = *engine.find("/Canvas/Volume/Fill")->getComponent<RectTransform>();
    const auto& handle = *engine.find("/Canvas/Volume/Handle")->getComponent<RectTransform>();
    struct Case {
        const char* what;
        std::function<void()> act;
        float end;  // where the value stands on the screen
    };
    // The cases run in order without a reset, each starting where the one before left the slider,
    // so adding or moving one can change what the next proves. As neighbouring ends differ, parts
    // that failed to follow would be noticed.
    const Case cases[] = {
        {"the scene's starting value, at the top", [] {}, 840.f},
        {"code sets the bottom", [&] { slider.setValue(0.f); }, 440.f},
        {"code sets the middle without notice", [&] { slider.setValueWithoutNotify(5.f); }, 640.f},
        {"a finger slides to the top", [&] { slider.slide(10.f); }, 840.f},
        {"a finger presses a quarter along",
         [&] {
             // 100 pixels into the 400-pixel track is a value of 2.5, and the parts have to stand
             // at 440 + 100 = 540.
             UiSystem::current().pointerDown(0, {540, 360});
             UiSystem::current().pointerUp(0, {540, 360});
             engine.tick(0.0);
         },
         540.f},
        {"code sets past the range: held to the top", [&] { slider.setValue(40.f); }, 840.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // The rectangle is asked for anew in every case, straight after the act. Apart from the
        // finger's case no tick comes between, so the parts must follow the value at once.
        const ScreenRect filled = fill.screenRect();
        EXPECT_FLOAT_EQ(filled.min.x, 440.f) << "the fill starts at the left end";
        EXPECT_FLOAT_EQ(filled.max.x, c.end);
        EXPECT_FLOAT_EQ(filled.size().y, 40.f);
        const ScreenRect knob = handle.screenRect();
        EXPECT_FLOAT_EQ(knob.center().x, c.end);
        EXPECT_FLOAT_EQ(knob.size().x, 20.f);
        EXPECT_FLOAT_EQ(knob.size().y, 56.f) << "the handle keeps the height the scene gave it";
    }
}

// What a graphic is drawn in: its own colour, tinted by the disabled colour of each control it
// is on that is not interactable, its own object's or an ancestor's.
TEST(ShownColorTest, AControlThatIsNotInteractableDimsEverythingOnIt) {
    Engine engine;
    attachScene(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Chapter", "components": [
          {"type": "RectTransform"}, {"type": "Image", "color": [1, 0.5, 1, 1]},
          {"type": "Button", "disabledColor": [0.5, 0.5, 0.5, 0.8]}],
         "children": [
          {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Plain", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "interactable": false}]},
        {"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
    auto& chapter = *engine.find("/Canvas/Chapter")->getComponent<Button>();
    // Asks for the base type Graphic, so the same lambda serves the Image objects and the label's
    // Text.
    const auto shown = [&](const char* path) {
        return engine.find(path)->getComponent<Graphic>()->shownColor();
    };
    EXPECT_EQ(shown("/Canvas/Chapter"), (Color{1.f, 0.5f, 1.f, 1.f})) << "open: as set";
    EXPECT_EQ(shown("/Canvas/Chapter/Label"), Color::white());
    chapter.interactable = false;
    // The tint multiplies channel by channel: green is 0.5 * 0.5 = 0.25 and alpha 1 * 0.8 = 0.8.
    // The label has no control of its own and takes the tint from its parent, so white becomes the
    // disabled colour itself.
    EXPECT_EQ(shown("/Canvas/Chapter"), (Color{0.5f, 0.25f, 0.5f, 0.8f})) << "locked: dimmed";
    EXPECT_EQ(shown("/Canvas/Chapter/Label"), (Color{0.5f, 0.5f, 0.5f, 0.8f}))
        << "a label on a locked control is dimmed with it";
    EXPECT_EQ(shown("/Canvas/Plain"), Color::white())
        << "a control without a disabled colour looks the same either way";
    EXPECT_EQ(shown("/Canvas/Picture"), Color::white()) << "on no control: as set";
    // The tint is worked out when the shown colour is asked for and is not written back, so
    // locking a control does not lose the colour that was set.
    EXPECT_EQ(engine.find("/Canvas/Chapter")->getComponent<Image>()->color,
              (Color{1.f, 0.5f, 1.f, 1.f}))
        << "the colour set is left alone";
}

TEST(ImageTest, FillAmountIsKeptWithinZeroToOne) {
    Engine engine;
    Image& image = engine.createObject("Bar").addComponent<Image>();
    // NaN fails every comparison, so a plain clamp could let it through; it has to come out as 0,
    // while infinity is held to 1.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f},
                                             {-0.5f, 0.f},
                                             {1.5f, 1.f},
                                             {1.f, 1.f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.f},
                                             {std::numeric_limits<float>::infinity(), 1.f}};
    for (const auto& [given, kept] : cases) {
        image.setFillAmount(given);
        EXPECT_EQ(image.fillAmount(), kept) << "given " << given;
    }
    // A scene sets the field by another way than the setter call above, so the limit is checked
    // there as well.
    attachScene(engine, R"({"objects": [{"name": "Over", "components": [
        {"type": "Image", "fillAmount": 3}]}]})");
    EXPECT_EQ(engine.find("/Over")->getComponent<Image>()->fillAmount(), 1.f)
        << "a scene's value is held to the range too";
}

TEST(SpriteTest, SpritesLoadByNameFromTheContentFolder) {
    Engine engine{EngineConfig{fixtures()}};
    attachScene(engine, R"({"objects": [{"name": "Star", "components": [
        {"type": "Image", "sprite": "Star"}]}]})");
    const Sprite* sprite = engine.find("/Star")->getComponent<Image>()->sprite;
    // An ASSERT ends the test here, since the lines after it read through the pointer.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "Star");
    EXPECT_EQ(sprite->width, 3);
    EXPECT_EQ(sprite->height, 2);
}

TEST(SpriteTest, AMissingOrBrokenPictureRefusesTheScene) {
    Engine engine{EngineConfig{fixtures()}};
    // Each name fails for a different cause, and the message must give that cause. The last one
    // has to be refused for leaving the folder, not reported as a file that was not found.
    const std::pair<const char*, const char*> cases[] = {
        {"Nowhere", "no sprite file"},
        {"NotAPicture", "is not a PNG file"},
        {"Broken", "is not a PNG file"},
        {"../sprites/Star", "must stay inside the content folder"},
    };
    for (const auto& [name, reason] : cases) {
        const std::string text = std::string(R"({"objects": [{"name": "Star", "components": [
            {"type": "Image", "sprite": ")") +
                                 name + R"("}]}]})";
        try {
            SceneFile::buildFromText(text, "sprites.json", engine);
            // Reached only if the scene was accepted. ADD_FAILURE records it without leaving the
            // test, so the remaining names are still tried.
            ADD_FAILURE() << name << " was accepted";
        } catch (const SceneError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

TEST(SpriteTest, AnAddedSpriteIsFoundByName) {
    // Assets::current() is used here without an Engine, so the context has to exist before the
    // first call.
    Context context;
    auto sprite = std::make_unique<Sprite>();
    sprite->name = "Generated";
    sprite->width = 64;
    // The name and width are set before this line because the move hands the sprite over and
    // leaves the local pointer null. The type goes in beside it, and find asks by type and name.
    Assets::current().add(typeid(Sprite), std::move(sprite));
    const Sprite* found = Assets::current().find<Sprite>("Generated");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->width, 64);
}

}  // namespace
}  // namespace engine::testing
