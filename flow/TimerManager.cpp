/*
 * Counts a mission's time down each frame, writes it to the text and tells the level manager once
 * when it is used up. Clearing timerIsRunning is what keeps that call from repeating.
 */
#include "flow/TimerManager.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "flow/LevelManager.h"
#include "platform/core/Time.h"

REGISTER_BEHAVIOUR(TimerManager);

void TimerManager::reflect(engine::Reflector<TimerManager>& r) {
    r.field("timerText", &TimerManager::timerText)
        .field("timeRemaining", &TimerManager::timeRemaining)
        .field("timerIsRunning", &TimerManager::timerIsRunning)
        .field("uIController", &TimerManager::uIController)
        .op("AddTime", &TimerManager::AddTime);
}

void TimerManager::update() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0.f) {
        // This may go below zero; the expiry branch then runs on the next update, unless time was
        // added in between.
        timeRemaining -= engine::Time::deltaTime();
        DisplayTime(timeRemaining);
    } else {
        timeRemaining = 0.f;
        timerIsRunning = false;
        if (uIController) uIController->TimeRanOut();
    }
    // isAlerted latches, so the colour is set a single time and added time does not turn it back.
    if (timeRemaining < 10.f && !isAlerted) {
        isAlerted = true;
        if (timerText) timerText->color = engine::Color::red();
    }
}

namespace {

// A countdown longer than the display can count (a scene's 1e30, AddTime of infinity) shows the
// most it can, instead of minutes wrapped past what an int holds into a negative count.
constexpr float kFirstMinuteTooMany = 2147483648.f;  // 2^31, one past the largest int
constexpr int kMostMinutes = std::numeric_limits<int>::max();
constexpr int kLeastMinutes = std::numeric_limits<int>::min();

std::string minutesAndSeconds(int minutes, int seconds) {
    // The longest result, "-2147483648:-59", takes 16 bytes with its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

}  // namespace

std::string TimerManager::formatTime(float timeToDisplay) {
    const float total = timeToDisplay + 1.f;
    // NaN fails both range tests below, so it must be caught before the conversion to int.
    if (std::isnan(total)) return minutesAndSeconds(0, 0);
    const float minutes = std::floor(total / 60.f);
    // Tested before converting, since a float outside int's range has no defined result; infinity
    // also ends here.
    if (minutes >= kFirstMinuteTooMany) return minutesAndSeconds(kMostMinutes, 59);
    if (minutes < -kFirstMinuteTooMany) return minutesAndSeconds(kLeastMinutes, -59);
    // For 59.5 left the total is 60.5, which gives 1 minute and 0 seconds: "01:00".
    const int seconds = static_cast<int>(std::floor(std::fmod(total, 60.f)));
    return minutesAndSeconds(static_cast<int>(minutes), seconds);
}

void TimerManager::DisplayTime(float timeToDisplay) {
    if (timerText) timerText->text = formatTime(timeToDisplay);
}
