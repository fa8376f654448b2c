/*
 * Plays a script's steps against a game session. Each step is logged, matched to a command in the
 * table and run; the command drives the game through runFrame, which looks for a stop signal, a
 * quit and the time limit before each frame. Trouble travels up as an exception to playSteps,
 * which makes it an Outcome. check goes through a script without running it; prepare then runs the
 * "given" steps and play the others, and in that order they keep the order of a checked script.
 */
#include "app/Scenario.h"

#include <cmath>

#include "app/ScenarioFailure.h"
#include "app/SceneLookup.h"
#include "platform/core/FieldCodec.h"

namespace gravelight {
namespace {

// A place in the script as failures name it: "line 3: " or "line 3: boot.scn line 2: ".
std::string placeOf(const ScenarioStep& step) {
    return "line " + std::to_string(step.line) + ": " +
           (step.origin.empty() ? "" : step.origin + ": ");
}

}  // namespace

Scenario::Scenario(GameSession& session, ScenarioLog& log, const CommandTable& commands)
    : session_(session), log_(log), commands_(commands) {}

bool Scenario::isGiven(const ScenarioCommand& command) {
    // The space belongs to the test: a command called "given" alone, or one that merely starts
    // with those letters, does not count.
    return command.name.starts_with("given ");
}

bool Scenario::isGiven(const ScenarioStep& step, const CommandTable& commands) {
    std::size_t nameWords = 0;
    std::string ignored;
    const ScenarioCommand* command = commands.match(step.words, nameWords, ignored);
    // A step that matches no command is not a given, so prepare passes over it and play reports
    // it.
    return command && isGiven(*command);
}

bool Scenario::check(const ScenarioScript& script, const CommandTable& commands,
                     std::string& error) {
    // Turns true at the first step that is not a given and stays so: in given, click, given the
    // third step is refused.
    bool pastTheGivens = false;
    for (const ScenarioStep& step : script.steps()) {
        std::size_t nameWords = 0;
        std::string reason;
        const ScenarioCommand* command = commands.match(step.words, nameWords, reason);
        // Only the words after the command's name count as arguments: "click Menu/Play" has two
        // words, one of them the name, which leaves one. This replaces the reason from match, and
        // an empty result means the count fits.
        if (command) reason = CommandTable::checkArity(*command, step.words.size() - nameWords);
        if (command && reason.empty()) {
            if (isGiven(*command) && pastTheGivens)
                reason = command->name + " comes before every other step";
            pastTheGivens = pastTheGivens || !isGiven(*command);
        }
        if (!reason.empty()) {
            error = placeOf(step) + reason;
            return false;
        }
    }
    return true;
}

Scenario::Outcome Scenario::prepare(const ScenarioScript& script) {
    return playSteps(script, true);
}

Scenario::Outcome Scenario::play(const ScenarioScript& script) {
    return playSteps(script, false);
}

Scenario::Outcome Scenario::playSteps(const ScenarioScript& script, bool givens) {
    for (const ScenarioStep& step : script.steps()) {
        if (isGiven(step, commands_) != givens) continue;
        try {
            playStep(step);
        } catch (const ScenarioFailure& failure) {
            // The line has its own field in the Outcome, so unlike check's message this text
            // carries only the origin.
            const std::string origin = step.origin.empty() ? "" : step.origin + ": ";
            return {false, step.line, origin + failure.what()};
        } catch (const ScenarioStopped&) {
            // A stop by signal is a success with its own mark, not a failed step, and the
            // remaining steps are not run.
            return {true, step.line, {}, true};
        }
    }
    return {};
}

void Scenario::playStep(const ScenarioStep& step) {
    // Written before the step is matched or run, so the log shows the step that failed too.
    log_.writeOwnLine("scenario " + placeOf(step) + describe(step));
    std::size_t nameWords = 0;
    std::string error;
    const ScenarioCommand* command = commands_.match(step.words, nameWords, error);
    if (!command) fail(error);
    std::vector<std::string> arguments(step.words.begin() + static_cast<std::ptrdiff_t>(nameWords),
                                       step.words.end());
    // Counted again here because playing does not depend on check having been called.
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
        // An empty word needs quotes or it would vanish from the line. Inside quotes, a quote or
        // backslash gets a backslash before it.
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
    // Asked before the tests below, so that a signal ends the run as a stop and not as a failure.
    if (session_.stopIfSignalled()) throw ScenarioStopped();
    if (session_.hasQuit()) fail("the game has quit");
    if (session_.isOutOfTime())
        fail("out of time: --max-seconds " + engine::formatNumber(session_.options().maxSeconds) +
             " of simulated time have passed");
    session_.frame();
}

void Scenario::runFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        runFrame();
}

// Rounds up, so a wait is not cut short: 0.26 s at 1/60 is 15.6 steps and gives 16 frames, and 0 s
// gives none.
std::int64_t Scenario::framesFor(double seconds) const {
    // A hair under a whole number of steps is that number: 0.1 s at 1/60 is 6 frames, not 7.
    const double frames = std::ceil(seconds / frameStep() - 1e-6);
    // Far more frames than any run's time allows; the cast of anything larger would wrap.
    constexpr double kEndless = 1e18;
    return frames >= kEndless ? static_cast<std::int64_t>(kEndless)
                              : static_cast<std::int64_t>(frames);
}

void Scenario::runFor(double seconds) {
    runFrames(framesFor(seconds));
}

void Scenario::runUntil(const std::function<bool()>& holds, double seconds,
                        const std::function<std::string()>& whyNot) {
    // Asked once before any frame, so a condition that already holds costs no time. For 0.1 s at
    // 1/60 it is asked up to 7 times: here and after each of 6 frames.
    if (holds()) return;
    const std::int64_t frames = framesFor(seconds);
    for (std::int64_t i = 0; i < frames; ++i) {
        // Tested ahead of runFrame, whose own message for a quit would not say what was being
        // waited for.
        if (session_.hasQuit()) fail(whyNot() + " (the game has quit)");
        runFrame();
        if (holds()) return;
    }
    fail(whyNot() + " after " + engine::formatNumber(seconds) + " s");
}

engine::SceneObject& Scenario::object(std::string_view path) const {
    return findObject(session_.engine(), path);
}

// Turns the exception of object() into a null result with the reason in `whyNot`, for callers to
// whom a missing object is not yet a failure. `whyNot` is left alone when the object is found.
engine::SceneObject* Scenario::objectIfThere(std::string_view path, std::string& whyNot) const {
    try {
        return &object(path);
    } catch (const ScenarioFailure& failure) {
        whyNot = failure.what();
        return nullptr;
    }
}

}  // namespace gravelight
