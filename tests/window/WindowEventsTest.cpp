// SDL's events as the game's input: what a keyboard, a mouse and fingers send, turned into
// input events, with what is no input left out.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/window/Window.h"
#include "platform/window/WindowEvents.h"

namespace engine::testing {
namespace {

using Kind = InputEvent::Kind;

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // The events SDL would deliver for a 1280 x 720 drawable in a 640 x 360 window (a display
    // of twice the density).
    std::vector<InputEvent> take(std::initializer_list<SDL_Event> pushed) {
        for (SDL_Event event : pushed)
            SDL_PushEvent(&event);
        events.poll({1280.f, 720.f}, {640.f, 360.f}, frame);
        return frame.input;
    }

    static SDL_Event key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat;
        return event;
    }
    static SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        event.button.which = which;
        return event;
    }
    static SDL_Event windowEvent(SDL_WindowEventID change) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(change);
        return event;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }

    WindowEvents events;
    WindowEvents::Frame frame;
};

TEST_F(WindowEventsTest, KeysGoByTheirPlaceAndTheKeyboardsRepeatIsNoNewPress) {
    const auto input =
        take({key(SDL_KEYDOWN, SDL_SCANCODE_W), key(SDL_KEYDOWN, SDL_SCANCODE_W, 1),
              key(SDL_KEYUP, SDL_SCANCODE_W), key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE),
              key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK), key(SDL_KEYDOWN, SDL_SCANCODE_APPLICATION)});
    ASSERT_EQ(input.size(), 4u);
    EXPECT_EQ(input[0].kind, Kind::KeyDown);
    EXPECT_EQ(input[0].key, Key::W);
    EXPECT_EQ(input[1].kind, Kind::KeyUp);
    EXPECT_EQ(input[2].key, Key::Escape);
    EXPECT_EQ(input[3].key, Key::Escape) << "a phone's back key";
}

TEST_F(WindowEventsTest, TheMouseIsInDrawablePixelsFromTheBottomLeftAndItsFingerCopiesAreLeftOut) {
    const auto input =
        take({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50),
              mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID),
              mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 360)});
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].kind, Kind::MouseDown);
    EXPECT_EQ(input[0].id, 0);
    EXPECT_EQ(input[0].position, glm::vec2(200.f, 620.f));
    EXPECT_EQ(input[1].kind, Kind::MouseUp);
    EXPECT_EQ(input[1].id, 1);
    EXPECT_EQ(input[1].position, glm::vec2(0.f, 0.f));
}

TEST_F(WindowEventsTest, EachFingerTakesTheLowestFreePointerFromOne) {
    auto input =
        take({finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 77, 0.f, 1.f),
              finger(SDL_FINGERUP, 501, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 9, 1.f, 0.f),
              finger(SDL_FINGERMOTION, 77, 0.25f, 1.f)});
    ASSERT_EQ(input.size(), 5u);
    EXPECT_EQ(input[0].id, 1);
    EXPECT_EQ(input[0].position, glm::vec2(640.f, 360.f));
    EXPECT_EQ(input[1].id, 2);
    EXPECT_EQ(input[1].position, glm::vec2(0.f, 0.f));
    EXPECT_EQ(input[2].kind, Kind::TouchUp);
    EXPECT_EQ(input[3].id, 1) << "the lifted finger's pointer is free again";
    EXPECT_EQ(input[3].position, glm::vec2(1280.f, 720.f));
    EXPECT_EQ(input[4].kind, Kind::TouchMove);
    EXPECT_EQ(input[4].id, 2);
}

TEST_F(WindowEventsTest, FocusIsTheBackgroundAndForegroundAndClosingIsNoInput) {
    SDL_Event closed{};
    closed.type = SDL_QUIT;
    const auto input = take({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                             windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), closed});
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].kind, Kind::FocusLost);
    EXPECT_EQ(input[1].kind, Kind::FocusGained);
    EXPECT_TRUE(frame.closeRequested);
}

// A window uncovered or resized has its frame drawn again, changed or not; neither is input.
TEST_F(WindowEventsTest, AWindowUncoveredOrResizedIsToBeDrawnAgain) {
    EXPECT_TRUE(take({windowEvent(SDL_WINDOWEVENT_EXPOSED)}).empty());
    EXPECT_TRUE(frame.exposed);
    EXPECT_FALSE(frame.resized);
    EXPECT_TRUE(take({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)}).empty());
    EXPECT_FALSE(frame.exposed);
    EXPECT_TRUE(frame.resized);
}

// The window loop's sleep between steps, with a window open as the game has (SDL then waits on
// the window system): it ends at once for input already queued, which poll then takes. (Were it
// to sleep its full time, the test would take ten seconds.)
TEST_F(WindowEventsTest, AWaitEndsAtOnceForQueuedInputAndLeavesItToPoll) {
    EXPECT_FALSE(WindowEvents::waitForEvent(0.0)) << "nothing queued";
    Window window;
    std::string error;
    ASSERT_TRUE(window.open(Window::Kind::OnScreen, "wait", 64, 64, error)) << error;
    SDL_Event press = key(SDL_KEYDOWN, SDL_SCANCODE_E);
    SDL_PushEvent(&press);
    EXPECT_TRUE(WindowEvents::waitForEvent(10.0));
    // The window's own showing may come in too (its focus): the key is among what poll takes.
    const auto input = take({});
    const auto pressed = std::find_if(input.begin(), input.end(), [](const InputEvent& event) {
        return event.kind == Kind::KeyDown && event.key == Key::E;
    });
    EXPECT_NE(pressed, input.end());
}

}  // namespace
}  // namespace engine::testing
