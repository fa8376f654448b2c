#include "flow/TimerManager.h"

#include <cmath>
#include <cstdio>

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
        timeRemaining -= engine::Time::deltaTime();
        DisplayTime(timeRemaining);
    } else {
        timeRemaining = 0.f;
        timerIsRunning = false;
        if (uIController) uIController->FamilyDeath();
    }
    if (timeRemaining < 10.f && !isAlerted) {
        isAlerted = true;
        if (timerText) timerText->color = engine::Color::red();
    }
}

std::string TimerManager::formatTime(float timeToDisplay) {
    const float total = timeToDisplay + 1.f;
    const int minutes = static_cast<int>(std::floor(total / 60.f));
    const int seconds = static_cast<int>(std::floor(std::fmod(total, 60.f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

void TimerManager::DisplayTime(float timeToDisplay) {
    if (timerText) timerText->text = formatTime(timeToDisplay);
}
