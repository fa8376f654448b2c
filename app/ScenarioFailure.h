#pragma once

#include <stdexcept>
#include <string>

namespace gravelight {

// A step of a scenario that did not hold; the runner reports it as
// "scenario failed at line N: REASON". Commands throw it through fail() from wherever the fault
// is found, however deep, so every check reads as one line.
struct ScenarioFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A stop signal (SIGTERM, SIGHUP, SIGINT) came while the scenario played: the game has quit as it
// would on the player's quit, and the run ends there with a normal status.
struct ScenarioStopped {};

[[noreturn]] inline void fail(const std::string& reason) {
    throw ScenarioFailure(reason);
}

}  // namespace gravelight
