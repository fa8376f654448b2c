#include "app/Scenario.h"

#include <cmath>

#include "app/ScenarioFailure.h"
#include "app/SceneLookup.h"
#include "platform/core/FieldCodec.h"

namespace gravelight {

Scenario::Scenario(GameSession& session, ScenarioLog& log, const CommandTable& commands)
    : session_(session), log_(log), commands_(commands) {}

bool Scenario::check(const ScenarioScript& script, const CommandTable& commands,
                     std::string& error) {
    for (const ScenarioStep& step : script.steps()) {
        std::size_t nameWords = 0;
        std::string reason;
        const ScenarioCommand* command = commands.match(step.words, nameWords, reason);
        if (command) reason = CommandTable::checkArity(*command, step.words.size() - nameWords);
        if (!reason.empty()) {
            error = "line " + std::to_string(step.line) + ": " + reason;
            return false;
        }
    }
    return true;
}

Scenario::Outcome Scenario::play(const ScenarioScript& script) {
    for (const ScenarioStep& step : script.steps()) {
        try {
            playStep(step);
        } catch (const ScenarioFailure& failure) {
            return {false, step.line, failure.what()};
        }
    }
    return {};
}

void Scenario::playStep(const ScenarioStep& step) {
    log_.writeOwnLine("scenario line " + std::to_string(step.line) + ": " + describe(step));
    std::size_t nameWords = 0;
    std::string error;
    const ScenarioCommand* command = commands_.match(step.words, nameWords, error);
    if (!command) fail(error);
    std::vector<std::string> arguments(step.words.begin() + static_cast<std::ptrdiff_t>(nameWords),
                                       step.words.end());
    const std::string usage = CommandTable::checkArity(*command, arguments.size());
    if (!usage.empty()) fail(usage);
    command->run(*this, CommandArgs(std::move(arguments)));
    // An operation called straight from the step may have quit the game between two frames.
    session_.flushIfQuit();
}

// The step as it would be written, quotes where a word needs them.
std::string Scenario::describe(const ScenarioStep& step) {
    std::string text;
    for (const std::string& word : step.words) {
        if (!text.empty()) text += ' ';
        const bool needsQuotes =
            word.empty() || word.find_first_of(" \t\"\\#") != std::string::npos;
        if (!needsQuotes) {
            text += word;
            continue;
        }
        text += '"';
        for (char c : word) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    return text;
}

void Scenario::runFrame() {
    if (session_.hasQuit()) fail("the game has quit");
    if (session_.isOutOfTime())
        fail("out of time: --max-seconds " + engine::formatNumber(session_.options().maxSeconds) +
             " of simulated time have passed");
    session_.frame();
}

void Scenario::runFrames(int count) {
    for (int i = 0; i < count; ++i)
        runFrame();
}

int Scenario::framesFor(double seconds) const {
    // A hair under a whole number of steps is that number: 0.1 s at 1/60 is 6 frames, not 7.
    return static_cast<int>(std::ceil(seconds / frameStep() - 1e-6));
}

void Scenario::runFor(double seconds) {
    runFrames(framesFor(seconds));
}

void Scenario::runUntil(const std::function<bool()>& holds, double seconds,
                        const std::function<std::string()>& whyNot) {
    if (holds()) return;
    const int frames = framesFor(seconds);
    for (int i = 0; i < frames; ++i) {
        if (session_.hasQuit()) fail(whyNot() + " (the game has quit)");
        runFrame();
        if (holds()) return;
    }
    fail(whyNot() + " after " + engine::formatNumber(seconds) + " s");
}

engine::SceneObject& Scenario::object(std::string_view path) const {
    return findObject(session_.engine(), path);
}

engine::SceneObject* Scenario::objectIfThere(std::string_view path, std::string& whyNot) const {
    try {
        return &object(path);
    } catch (const ScenarioFailure& failure) {
        whyNot = failure.what();
        return nullptr;
    }
}

}  // namespace gravelight
