#pragma once

#include <string>

#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

class LevelManager;

// A mission's countdown: shows minutes and seconds, turns red under 10 seconds, and starts the
// family's death when the time is up, with its panel saying that the time ran out.
class TimerManager : public engine::Behaviour {
public:
    engine::Ref<engine::Text> timerText;
    float timeRemaining = 10.f;
    bool timerIsRunning = true;
    engine::Ref<LevelManager> uIController;

    void update() override;
    void AddTime(float TimeToAdd) { timeRemaining += TimeToAdd; }

    // "01:16" for 75.3: the added second makes a fraction of a second left count as a whole one.
    static std::string formatTime(float timeToDisplay);

    static void reflect(engine::Reflector<TimerManager>& r);

private:
    void DisplayTime(float timeToDisplay);
    bool isAlerted = false;
};
