#include "app/WindowLoop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/input/InputSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {
namespace {

// A display frame longer than this (a stall, a dragged window) is not made up for: the game
// slows down rather than running a burst of steps the player never saw.
constexpr double kLongestFrame = 0.25;

}  // namespace

WindowLoop::WindowLoop(GameSession& session, Display& display, InputRecorder* recorder, Clock clock,
                       Wait wait)
    : session_(session),
      display_(display),
      recorder_(recorder),
      clock_(std::move(clock)),
      wait_(std::move(wait)) {
    lastTime_ = clock_();
    matchScreenToWindow();
}

WindowLoop::Clock WindowLoop::realClock() {
    return [] { return engine::Window::seconds(); };
}

WindowLoop::Wait WindowLoop::realWait() {
    return [](double seconds) { engine::WindowEvents::waitForEvent(seconds); };
}

void WindowLoop::matchScreenToWindow() {
    engine::UiSystem::current().setScreenSize({static_cast<float>(display_.window().width()),
                                               static_cast<float>(display_.window().height())});
}

bool WindowLoop::takeInput(bool feedToGame) {
    const engine::Window& window = display_.window();
    events_.poll({static_cast<float>(window.width()), static_cast<float>(window.height())},
                 {static_cast<float>(window.pointWidth()), static_cast<float>(window.pointHeight())},
                 frameEvents_);
    if (frameEvents_.resized || frameEvents_.exposed) mustDraw_ = true;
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

double WindowLoop::secondsToNextStep() {
    const double sinceLast = std::min(clock_() - lastTime_, kLongestFrame);
    return std::max(0.0, session_.options().frameStep - owed_ - sinceLast);
}

int WindowLoop::runSteps(int steps, int frameLimit) {
    int run = 0;
    for (; run < steps && !session_.stopIfSignalled() && !session_.hasQuit(); ++run) {
        session_.frame();
        if (frameLimit > 0 && session_.framesRun() >= frameLimit) return run + 1;
    }
    return run;
}

void WindowLoop::showChangedFrame() {
    if (!display_.prepare(session_.engine()) && !mustDraw_) return;
    display_.drawPrepared();
    display_.present();
    mustDraw_ = false;
    if (firstFrameShown_) std::exchange(firstFrameShown_, nullptr)();
}

void WindowLoop::run(int frameLimit) {
    while (playFrame(frameLimit)) {
        if (stepsLastFrame_ == 0) wait_(secondsToNextStep());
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
    stepsLastFrame_ = runSteps(stepsDue(), frameLimit);
    if (mixer_ && stepsLastFrame_ > 0) mixer_->mix(session_.engine());
    if (frameLimit > 0 && session_.framesRun() >= frameLimit) {
        // The last frame is drawn and left in the back buffer, for a picture of it; one that
        // changed is not on the screen yet.
        if (!drawLastFrame_) return false;
        if (display_.prepare(session_.engine())) mustDraw_ = true;
        display_.drawPrepared();
        return false;
    }
    if (stepsLastFrame_ > 0 || mustDraw_) showChangedFrame();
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
