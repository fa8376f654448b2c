/*
 * Checks what game code sees of keys, buttons, axes, mouse and touches from one frame to the next.
 * Most tests are tables of steps: each step feeds raw events to the input system, one engine frame
 * runs, and a behaviour records the input as text in its update. The recorded list is then
 * compared with the list the table expects. The last tests cover touch indices out of range and
 * the key names that scripts and scene files use.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace engine::testing {
namespace {

// Writes what a behaviour sees of the input in each frame's update.
class Sampler : public Behaviour {
public:
    // Must be set before the first frame, since calling an empty std::function throws.
    std::function<std::string()> sample;
    std::vector<std::string> seen;
    void update() override { seen.push_back(sample()); }
};

// Joins the states that hold in a fixed order, held, down, up, and drops the trailing space. A key
// with none of them gives a dash, so an idle frame still has a visible entry.
std::string keyState(Key key) {
    std::string state;
    if (Input::getKey(key)) state += "held ";
    if (Input::getKeyDown(key)) state += "down ";
    if (Input::getKeyUp(key)) state += "up ";
    return state.empty() ? "-" : state.substr(0, state.size() - 1);
}

// Same wording as keyState, but asked by button name, which can gather several sources.
std::string buttonState(const char* name) {
    std::string state;
    if (Input::getButton(name)) state += "held ";
    if (Input::getButtonDown(name)) state += "down ";
    if (Input::getButtonUp(name)) state += "up ";
    return state.empty() ? "-" : state.substr(0, state.size() - 1);
}

struct Step {
    // May be null, for a frame in which nothing new arrives.
    std::function<void(InputSystem&)> feed;  // between the previous frame and this one
    std::string seen;
};

// Runs one frame per step, feeding before each, and returns what the frames saw.
std::vector<std::string> playFrames(std::function<std::string()> sample,
                                    const std::vector<Step>& steps) {
    // Each call has its own engine, and the input system is fetched only once that engine exists.
    Engine engine;
    Sampler& sampler = engine.createObject("Sampler").addComponent<Sampler>();
    sampler.sample = std::move(sample);
    for (const Step& step : steps) {
        if (step.feed) step.feed(InputSystem::current());
        engine.tick(0.1);
    }
    // Returned as a copy, made before the engine goes out of scope.
    return sampler.seen;
}

// Comparing whole lists also catches a frame too many or too few.
std::vector<std::string> expectedOf(const std::vector<Step>& steps) {
    std::vector<std::string> seen;
    for (const Step& step : steps)
        seen.push_back(step.seen);
    return seen;
}

// Down and up last one frame each, and a repeated key-down while held is no new press. A tap that
// begins and ends between two frames still reports both edges, but not held, because the key is
// already up when the frame looks.
TEST(InputFrameTest, AKeyIsPressedAndReleasedInOneFrameOnlyAndHeldBetween) {
    const std::vector<Step> steps = {
        {[](InputSystem& in) { in.keyDown(Key::E); }, "held down"},
        {nullptr, "held"},
        {[](InputSystem& in) { in.keyDown(Key::E); }, "held"},  // the keyboard's repeat
        {[](InputSystem& in) { in.keyUp(Key::E); }, "up"},
        {nullptr, "-"},
        {[](InputSystem& in) {  // a tap between two frames
             in.keyDown(Key::E);
             in.keyUp(Key::E);
         },
         "down up"},
        {nullptr, "-"},
        {[](InputSystem& in) { in.keyUp(Key::E); }, "-"},  // a release without a press
    };
    EXPECT_EQ(playFrames([] { return keyState(Key::E); }, steps), expectedOf(steps));
}

// Held is true while either source holds the button, yet each source brings its own edges.
// Pressing the button while Space is down gives a second down, and letting go of Space gives an up
// while the button is still held.
TEST(InputFrameTest, ButtonsFollowTheirKeysAndScriptedPresses) {
    const std::vector<Step> jump = {
        {[](InputSystem& in) { in.keyDown(Key::Space); }, "held down"},
        {[](InputSystem& in) { in.buttonDown("Jump"); }, "held down"},
        {[](InputSystem& in) { in.keyUp(Key::Space); }, "held up"},  // still held as a button
        {[](InputSystem& in) { in.buttonUp("Jump"); }, "up"},
        {nullptr, "-"},
    };
    EXPECT_EQ(playFrames([] { return buttonState("Jump"); }, jump), expectedOf(jump));

    const std::vector<Step> fire = {
        {[](InputSystem& in) { in.mouseButtonDown(0); }, "held down"},
        {[](InputSystem& in) { in.mouseButtonUp(0); }, "up"},
        {[](InputSystem& in) { in.keyDown(Key::LeftControl); }, "-"},  // the crouch key
    };
    EXPECT_EQ(playFrames([] { return buttonState("Fire1"); }, fire), expectedOf(fire));
}

// Moves fed before the same frame add up, 2 and 0.5 to 2.5, and the next frame starts again from
// zero.
TEST(InputFrameTest, MouseMotionLastsOneFrame) {
    const std::vector<Step> steps = {
        {[](InputSystem& in) {
             in.moveMouse({2.f, -1.f});
             in.moveMouse({0.5f, 0.f});
         },
         "2.5 -1"},
        {nullptr, "0 0"},
    };
    const auto sample = [] {
        return formatNumber(Input::getAxis("Mouse X")) + " " +
               formatNumber(Input::getAxis("Mouse Y"));
    };
    EXPECT_EQ(playFrames(sample, steps), expectedOf(steps));
}

// A key eases its axis by 3 per second, 0.3 in a frame of 0.1, and stops at 1; the raw value jumps
// there at once. A value given by setAxis stays until it is set again, and whichever source is
// larger in magnitude wins, so 0.8 beats the key's -0.6 but loses to -0.9 a frame later. Opposite
// keys cancel to raw 0 and the eased value drifts back.
TEST(InputFrameTest, KeyboardAxesEaseAndTheLargestSourceWins) {
    const auto horizontal = [] {
        return formatNumber(Input::getAxis("Horizontal")) + " raw " +
               formatNumber(Input::getAxisRaw("Horizontal"));
    };
    const std::vector<Step> steps = {
        {[](InputSystem& in) { in.keyDown(Key::D); }, "0.3 raw 1"},
        {nullptr, "0.6 raw 1"},
        {[](InputSystem& in) { in.keyDown(Key::RightArrow); }, "0.9 raw 1"},
        {nullptr, "1 raw 1"},
        {[](InputSystem& in) {  // a reversal goes through 0 at once
             in.keyUp(Key::D);
             in.keyUp(Key::RightArrow);
             in.keyDown(Key::LeftArrow);
         },
         "-0.3 raw -1"},
        {[](InputSystem& in) { in.setAxis("Horizontal", 0.8f); }, "0.8 raw -1"},
        {nullptr, "-0.9 raw -1"},  // the easing key overtakes the held axis
        {[](InputSystem& in) {
             in.keyUp(Key::LeftArrow);
             in.setAxis("Horizontal", 0.f);
         },
         "-0.6 raw 0"},
        {[](InputSystem& in) {
             in.keyDown(Key::A);
             in.keyDown(Key::D);
         },
         "-0.3 raw 0"},
    };
    EXPECT_EQ(playFrames(horizontal, steps), expectedOf(steps));
}

// Several moves within a frame merge into one delta, 10 to 15 giving 5. A lifted finger stays
// listed for one frame as ended, with its last movement, and then later fingers move down an
// index. Code that follows a finger must go by its id and not by its place in the list.
TEST(InputFrameTest, TheTouchListShowsEachFingersPhaseInTheOrderTheyWentDown) {
    const auto list = [] {
        std::string text;
        for (const Touch& touch : Input::touches()) {
            // Indexed by the numeric value of the phase, so the order here has to match the
            // enum's.
            static const char* const phases[] = {"began", "moved", "still", "ended", "cancelled"};
            text += std::to_string(touch.fingerId) + ":" + phases[static_cast<int>(touch.phase)] +
                    "@" + formatNumber(touch.position.x) + "+" +
                    formatNumber(touch.deltaPosition.x) + " ";
        }
        return text.empty() ? "-" : text.substr(0, text.size() - 1);
    };
    const std::vector<Step> steps = {
        {[](InputSystem& in) {
             in.touchDown(0, {10, 10});
         },
         "0:began@10+0"},
        {nullptr, "0:still@10+0"},
        {[](InputSystem& in) {
             in.touchMove(0, {12, 10});
             in.touchMove(0, {15, 10});
         },
         "0:moved@15+5"},
        {[](InputSystem& in) {
             in.touchDown(1, {300, 10});
         },
         "0:still@15+0 1:began@300+0"},
        {[](InputSystem& in) {
             in.touchUp(0, {16, 10});
         },
         "0:ended@16+1 1:still@300+0"},
        {nullptr, "1:still@300+0"},  // finger 1 is now at index 0
        {[](InputSystem& in) {
             in.touchUp(1, {300, 10});
         },
         "1:ended@300+0"},
        {nullptr, "-"},
    };
    EXPECT_EQ(playFrames(list, steps), expectedOf(steps));
}

// Neither an index past the end nor a negative one fails; what comes back carries phase Canceled
// or finger id -1.
TEST(InputFrameTest, ATouchOutOfRangeReadsAsAGoneFinger) {
    Engine engine;
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::touch(-1).fingerId, -1);
}

// A behaviour with a key setting, as the crouch and back keys are.
class KeyHolder : public Behaviour {
public:
    // The default differs from the key in the scene text below, so a setting that was not read
    // would show.
    Key key = Key::Escape;
    static void reflect(Reflector<KeyHolder>& r) { r.field("key", &KeyHolder::key); }
};
// Lets the scene text name this behaviour as a component type.
REGISTER_BEHAVIOUR(KeyHolder);

TEST(KeyTest, KeysGoByTheirNamesInScriptsAndScenes) {
    const std::pair<const char*, Key> names[] = {
        {"LeftShift", Key::LeftShift},
        {"LeftControl", Key::LeftControl},
        {"E", Key::E},
        {"Alpha1", Key::Alpha1},
        {"F12", Key::F12},
        {"Escape", Key::Escape},
        {"Space", Key::Space},
        {"UpArrow", Key::UpArrow},
    };
    for (const auto& [name, key] : names) {
        EXPECT_EQ(keyFromName(name), key) << name;
        EXPECT_EQ(keyName(key), name);
    }
    // Names must match exactly, including case. None is refused as well, although the enum has it.
    for (const char* unknown : {"Shift", "e", "", "None", "F13"})
        EXPECT_EQ(keyFromName(unknown), std::nullopt) << unknown;
    // Walks the enum's own table, so a key added there is checked without touching this test.
    for (const auto& [name, key] : EnumNames<Key>::names) {
        if (key != Key::None) {
            EXPECT_EQ(keyFromName(keyName(key)), key) << name;
        }
    }

    Engine engine;
    auto built = SceneFile::buildFromText(
        R"({"objects": [{"name": "Player", "components": [
            {"type": "KeyHolder", "key": "LeftControl"}]}]})",
        "keys.json", engine);
    EXPECT_EQ(built.at(0)->getComponent<KeyHolder>()->key, Key::LeftControl);
    // An unknown key name makes the whole build throw instead of quietly keeping the default.
    EXPECT_THROW(SceneFile::buildFromText(R"({"objects": [{"name": "Player", "components": [
            {"type": "KeyHolder", "key": "Ctrl"}]}]})",
                                          "keys.json", engine),
                 SceneError);
}

}  // namespace
}  // namespace engine::testing
