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

[[noreturn]] inline void fail(const std::string& reason) {
    throw ScenarioFailure(reason);
}

}  // namespace gravelight
