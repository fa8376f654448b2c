/*
 * Copies logged text into lines_ through a sink that stays registered as long as the object lives,
 * and searches it from a cursor that takeLine() moves on.
 */
#include "app/ScenarioLog.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace gravelight {

ScenarioLog::ScenarioLog()
    : sink_(engine::Log::addSink([this](engine::LogLevel, std::string_view text) {
          if (!writingOwnLine_) lines_.emplace_back(text);
      })) {}

ScenarioLog::~ScenarioLog() {
    engine::Log::removeSink(sink_);
}

std::size_t ScenarioLog::find(std::string_view text) const {
    auto from = lines_.begin() + static_cast<std::ptrdiff_t>(nextUntaken_);
    return static_cast<std::size_t>(std::find(from, lines_.end(), text) - lines_.begin());
}

bool ScenarioLog::takeLine(std::string_view text) {
    const std::size_t at = find(text);
    if (at == lines_.size()) return false;
    nextUntaken_ = at + 1;
    return true;
}

bool ScenarioLog::hasLineSinceLastTaken(std::string_view text) const {
    return find(text) != lines_.size();
}

bool ScenarioLog::everLogged(std::string_view text) const {
    return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
}

void ScenarioLog::writeOwnLine(std::string_view text) {
    writingOwnLine_ = true;
    engine::Log::info(text);
    writingOwnLine_ = false;
}

}  // namespace gravelight
