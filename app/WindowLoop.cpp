#include "app/WindowLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {
namespace {

// A display frame longer than this (a stall, a dragged window) is not made up for: the game
// slows down rather than running a burst of steps the player never saw.
constexpr double kLongestFrame = 0.25;

}  // namespace

WindowLoop::WindowLoop(GameSession& session, Display& display, InputRecorder* recorder, Clock clock)
    : session_(session), display_(display), recorder_(recorder), clock_(std::move(clock)) {
    lastTime_ = clock_();
    matchScreenToWindow();
}

WindowLoop::Clock WindowLoop::realClock() {
    return [] { return engine::Window::seconds(); };
}

void WindowLoop::matchScreenToWindow() {
    engine::UiSystem::current().setScreenSize({static_cast<float>(display_.window().width()),
                                               static_cast<float>(display_.window().height())});
}

bool WindowLoop::takeInput(bool feedToGame) {
    const engine::Window& window = display_.window();
    events_.poll(
        {static_cast<float>(window.width()), static_cast<float>(window.height())},
        {static_cast<float>(window.pointWidth()), static_cast<float>(window.pointHeight())},
        frameEvents_);
    if (frameEvents_.resized) {
        matchScreenToWindow();
        if (recorder_ && feedToGame)
            recorder_->recordScreenSize(session_.framesRun(), display_.window().width(),
                                        display_.window().height());
    }
    if (feedToGame) {
        for (const engine::InputEvent& event : frameEvents_.input) {
            if (recorder_) recorder_->record(session_.framesRun(), event);
            event.applyTo(engine::InputSystem::current());
        }
    }
    return !frameEvents_.closeRequested;
}

int WindowLoop::stepsDue() {
    const double now = clock_();
    owed_ += std::min(now - lastTime_, kLongestFrame);
    lastTime_ = now;
    const double step = session_.options().frameStep;
    // A hair of slack, so a clock that ticks exactly one step a frame steps once every frame.
    const int steps = static_cast<int>(std::floor(owed_ / step + 1e-6));
    owed_ = std::max(0.0, owed_ - steps * step);
    return steps;
}

void WindowLoop::run(int frameLimit) {
    while (playFrame(frameLimit)) {
    }
    if (recorder_) recorder_->finish(session_.framesRun());
}

bool WindowLoop::playFrame(int frameLimit) {
    // A player plays as long as they like: --max-seconds bounds headless runs and scenarios.
    if (session_.stopIfSignalled() || session_.hasQuit()) return false;
    if (!takeInput(true)) {
        session_.quit();
        return false;
    }
    for (int steps = stepsDue(); steps > 0 && !session_.stopIfSignalled() && !session_.hasQuit();
         --steps) {
        session_.frame();
        if (frameLimit > 0 && session_.framesRun() >= frameLimit) break;
    }
    if (mixer_) mixer_->mix(session_.engine());
    display_.draw(session_.engine());
    if (frameLimit > 0 && session_.framesRun() >= frameLimit) return false;
    display_.present();
    return true;
}

void WindowLoop::showScenarioFrame() {
    if (!takeInput(false)) {
        session_.quit();
        return;
    }
    if (mixer_) mixer_->mix(session_.engine());
    display_.draw(session_.engine());
    display_.present();
}

}  // namespace gravelight
