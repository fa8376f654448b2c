/*
 * Checks how the countdown shows its time and what happens when it runs out. A table of inputs
 * goes straight to the static formatter, while the other tests put a timer and a level manager on
 * one object and step the engine in tenth-of-a-second frames. Each of those sets the remaining
 * time first, runs frames, then reads the label, the fader, the family panel and the global time
 * scale. Expiry goes from the timer to the manager, which turns the fader on and three seconds
 * later shows the panel and freezes the game.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flow/LevelManager.h"
#include "flow/TimerManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace {

struct Shown {
    float seconds;
    const char* text;
};

class TimerDisplayTest : public ::testing::TestWithParam<Shown> {};

TEST_P(TimerDisplayTest, CountsAFractionOfASecondAsAWholeOne) {
    EXPECT_EQ(TimerManager::formatTime(GetParam().seconds), GetParam().text);
}

// The values fit adding one second and cutting off the fraction: 75.3 becomes 76.3 and reads
// 01:16. A whole number therefore shows one higher, 59 as 01:00, and just under zero still reads
// 00:00.
INSTANTIATE_TEST_SUITE_P(Table, TimerDisplayTest,
                         ::testing::Values(Shown{75.3f, "01:16"}, Shown{9.99f, "00:10"},
                                           Shown{0.2f, "00:01"}, Shown{-0.01f, "00:00"},
                                           Shown{59.f, "01:00"}, Shown{600.f, "10:01"}));

// Minutes past what an int holds saturate rather than wrap to a negative count.
INSTANTIATE_TEST_SUITE_P(
    Saturated, TimerDisplayTest,
    ::testing::Values(Shown{1e30f, "2147483647:59"},
                      Shown{std::numeric_limits<float>::infinity(), "2147483647:59"},
                      Shown{std::numeric_limits<float>::max(), "2147483647:59"},
                      Shown{-1e30f, "-2147483648:-59"}, Shown{std::nanf(""), "00:00"}));

// A countdown on a level manager's object, as the timed chapters have it.
class CountdownTest : public ::testing::Test {
protected:
    // The fader and the panel start inactive, so finding either active later proves that the
    // manager turned it on.
    CountdownTest() {
        engine::SceneObject& holder = engine.createObject("Level");
        fader = &engine.createObject("Fader");
        fader->setActive(false);
        familyPanel = &engine.createObject("FamilyPanel");
        familyPanel->setActive(false);
        engine::SceneObject& label = engine.createObject("Label");
        text = &label.addComponent<engine::Text>();
        manager = &holder.addComponent<LevelManager>();
        manager->fader = fader;
        manager->familyDiePanel = familyPanel;
        timer = &holder.addComponent<TimerManager>();
        timer->timerText = text;
        timer->uIController = manager;
    }
    // Adding 0.5 rounds to the nearest frame count, so a product a hair under a whole number does
    // not lose a frame. Frames are counted whatever the time scale is, which lets a test run on
    // while the game is frozen.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i)
            engine.tick(0.1);
    }

    engine::Engine engine;
    engine::SceneObject* fader;
    engine::SceneObject* familyPanel;
    engine::Text* text;
    LevelManager* manager;
    TimerManager* timer;
};

// The time goes from 10.5 to 10.2, still white, then to 9.9, which is red. Adding 30 and running
// one frame leaves 39.8, shown as 00:40, and the colour is not put back.
TEST_F(CountdownTest, TurnsRedOnceUnderTenSecondsAndStaysRedAfterAddedTime) {
    timer->timeRemaining = 10.5f;
    run(0.3);
    EXPECT_EQ(text->text, "00:11");
    EXPECT_EQ(text->color, engine::Color::white());
    run(0.3);
    EXPECT_EQ(text->color, engine::Color::red());
    timer->AddTime(30.f);
    run(0.1);
    EXPECT_EQ(text->text, "00:40");
    EXPECT_EQ(text->color, engine::Color::red());
}

// Infinity less a frame's time is still infinity, so the countdown never gets to zero.
TEST_F(CountdownTest, AnEndlessCountdownShowsTheMostItCanAndNeverExpires) {
    timer->timeRemaining = 20.f;
    timer->AddTime(std::numeric_limits<float>::infinity());
    run(1.0);
    EXPECT_EQ(text->text, "2147483647:59");
    EXPECT_TRUE(timer->timerIsRunning);
    EXPECT_FALSE(fader->activeSelf());
}

TEST_F(CountdownTest, ExpiryStartsTheFamilyDeathOnceAndFreezesTheGame) {
    timer->timeRemaining = 0.25f;
    run(0.4);  // three frames take it below zero, the fourth ends it
    EXPECT_FALSE(timer->timerIsRunning);
    // The overshoot of about -0.05 is set back to exactly zero.
    EXPECT_EQ(timer->timeRemaining, 0.f);
    EXPECT_TRUE(fader->activeSelf());
    run(3.0);
    EXPECT_TRUE(familyPanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

// The family's panel says how they died: the time ran out when the countdown ended it; a death
// started any other way keeps the scene's words.
TEST_F(CountdownTest, OnlyTheCountdownsEndSaysTheTimeRanOut) {
    engine::Text& reason = engine.createObject("Reason").addComponent<engine::Text>();
    reason.text = "YOUR FAMILY IS GONE.";
    manager->familyDieReason = &reason;
    manager->timeRanOutWords = "TIME RAN OUT.";
    timer->timeRemaining = 20.f;
    // With 20 seconds left the countdown cannot end within this run, so this death is the
    // manager's alone.
    manager->FamilyDeath();
    run(3.1);
    EXPECT_TRUE(familyPanel->activeSelf());
    EXPECT_EQ(reason.text, "YOUR FAMILY IS GONE.");

    // The first death left the time scale at 0, where the countdown would stand still and never
    // expire.
    engine::Time::setTimeScale(1.f);
    familyPanel->setActive(false);
    timer->timeRemaining = 0.2f;
    // Long enough for the 0.2 seconds to run out and the three-second wait to follow.
    run(3.5);
    EXPECT_TRUE(familyPanel->activeSelf());
    EXPECT_EQ(reason.text, "TIME RAN OUT.");
}

// A scene with no family panel still fades and freezes the game three seconds on, with no panel
// to show and so no ad asked for.
TEST_F(CountdownTest, AFamilyDeathWithNoPanelStillFadesAndFreezesTheGame) {
    manager->familyDiePanel = nullptr;
    timer->timeRemaining = 20.f;
    manager->FamilyDeath();
    EXPECT_TRUE(fader->activeSelf());
    // The two runs bracket the wait: at 2.9 seconds the game still moves, at 3.1 it is frozen.
    run(2.9);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    run(0.2);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_FALSE(familyPanel->activeSelf());
}

// The label is written only while time remains, but the colour is set even in the frame that ends
// the countdown.
TEST_F(CountdownTest, AStartAtZeroEndsInTheFirstFrameWithoutWritingTheText) {
    timer->timeRemaining = 0.f;
    text->text = "as authored";
    run(0.1);
    EXPECT_FALSE(timer->timerIsRunning);
    EXPECT_TRUE(fader->activeSelf());
    EXPECT_EQ(text->text, "as authored");
    EXPECT_EQ(text->color, engine::Color::red());
}

// The fixture never hands the manager its timer; the two only share an object. The flag is read
// before another frame runs, so the stop has to happen inside the call.
TEST_F(CountdownTest, CompletionStopsTheCountdownAtOnce) {
    timer->timeRemaining = 5.f;
    run(0.1);
    const std::string shown = text->text;
    manager->LevelComplete();
    EXPECT_FALSE(timer->timerIsRunning);
    // Twice the five seconds it began with, so a countdown still running would have expired and
    // shown the panel.
    run(10.0);
    EXPECT_EQ(text->text, shown);
    EXPECT_FALSE(familyPanel->activeSelf());
}

// Only the first frame takes its 0.1 seconds; the fifty paused ones take nothing.
TEST_F(CountdownTest, StandsStillWhilePaused) {
    timer->timeRemaining = 20.f;
    run(0.1);
    engine::Time::setTimeScale(0.f);
    run(5.0);
    EXPECT_NEAR(timer->timeRemaining, 19.9f, 1e-4f);
}

}  // namespace
