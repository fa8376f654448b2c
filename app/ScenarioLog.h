#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Context.h"

namespace gravelight {

// What the game logged since the scenario started, as the log commands see it: the text of each
// line, without its level. The runner's own lines (the steps it echoes) are left out, so a step
// never matches itself.
class ScenarioLog {
public:
    ScenarioLog();
    ~ScenarioLog();
    ScenarioLog(const ScenarioLog&) = delete;
    ScenarioLog& operator=(const ScenarioLog&) = delete;

    // `expect log`: finds the line among those logged since the previous match and, when it is
    // there, moves past it, so one logged line satisfies one expectation.
    bool takeLine(std::string_view text);
    // `wait-for log`: the same search, without moving past the line.
    bool hasLineSinceLastTaken(std::string_view text) const;
    // `expect no-log`: anywhere since the scenario started.
    bool everLogged(std::string_view text) const;

    // Writes a line of the runner's own to the log (stderr and the log file) without capturing it.
    void writeOwnLine(std::string_view text);

private:
    std::size_t find(std::string_view text) const;

    engine::ContextUse context_;
    std::vector<std::string> lines_;
    std::size_t nextUntaken_ = 0;
    bool writingOwnLine_ = false;
    int sink_;
};

}  // namespace gravelight
