#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/CommandTable.h"
#include "app/GameSession.h"
#include "app/ScenarioFingers.h"
#include "app/ScenarioLog.h"
#include "app/ScenarioScript.h"

namespace gravelight {

// A scenario script playing against a game session, step by step, and what its commands use:
// frames, waits, the objects of the scene, the captured log and the fingers on the screen.
// Every frame comes through here, so the scenario stops cleanly when the game has quit or the
// run's simulated time is up.
class Scenario {
public:
    struct Outcome {
        bool passed = true;
        int line = 0;  // of the failed step, or of the step a stop signal ended
        std::string reason;
        bool stopped = false;  // a stop signal ended the run as a quit
    };

    Scenario(GameSession& session, ScenarioLog& log,
             const CommandTable& commands = CommandTable::standard());

    // Checks every step's command and argument count before anything runs, and that the
    // `given` steps come first; "line N: REASON".
    static bool check(const ScenarioScript& script, const CommandTable& commands,
                      std::string& error);
    // Plays the `given` steps the script opens with: the store as the game will find it. Call it
    // before the session starts.
    Outcome prepare(const ScenarioScript& script);
    // Plays the other steps in order up to the first that fails.
    Outcome play(const ScenarioScript& script);

    // --- for commands
    GameSession& session() { return session_; }
    engine::Engine& engine() { return session_.engine(); }
    ScenarioLog& log() { return log_; }
    double frameStep() const { return session_.options().frameStep; }

    // One frame; fails when the game has quit or the run's time is up, and ends the run as a
    // quit when a stop signal came.
    void runFrame();
    void runFrames(std::int64_t count);
    // The frames that cover `seconds` of real time (none for 0). Counted in 64 bits and capped,
    // so a wait of years runs until --max-seconds ends it instead of wrapping to nothing.
    void runFor(double seconds);
    std::int64_t framesFor(double seconds) const;
    // Runs frames until `holds` does, checking before the first; fails with `whyNot()` once
    // `seconds` of real time have passed without it.
    void runUntil(const std::function<bool()>& holds, double seconds,
                  const std::function<std::string()>& whyNot);

    engine::SceneObject& object(std::string_view path) const;
    // The same lookup for waits, which may begin before the object exists: empty when it fails,
    // with the reason in `whyNot`.
    engine::SceneObject* objectIfThere(std::string_view path, std::string& whyNot) const;
    ScenarioFingers& fingers() { return fingers_; }

private:
    static bool isGiven(const ScenarioCommand& command);
    static bool isGiven(const ScenarioStep& step, const CommandTable& commands);
    Outcome playSteps(const ScenarioScript& script, bool givens);
    void playStep(const ScenarioStep& step);
    static std::string describe(const ScenarioStep& step);

    GameSession& session_;
    ScenarioLog& log_;
    const CommandTable& commands_;
    ScenarioFingers fingers_;
};

}  // namespace gravelight
