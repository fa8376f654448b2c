#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "app/Scenario.h"
#include "app/ScenarioLog.h"
#include "app/ScenarioScript.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "tests/prefs/TempDir.h"

namespace gravelight::testing {

inline std::filesystem::path fixtures() {
    return std::filesystem::path(GRAVELIGHT_TEST_DATA) / "fixtures";
}

// A run on the fixture content (scene "Board" unless a test says otherwise), with its
// preferences in a fresh folder and the log kept off stderr.
class ScenarioTest : public ::testing::Test {
protected:
    LaunchOptions boardOptions() const {
        LaunchOptions options;
        options.headless = true;
        options.contentDir = fixtures();
        options.dataDir = dataDir_.path();
        options.scene = "Board";
        return options;
    }

    // Plays `script` from the start of a fresh session, as the executable does: its `given`
    // steps before the game starts, then the others. Included files are taken from the data
    // folder. A script that does not parse or check fails the test.
    Scenario::Outcome play(const std::string& script) { return play(script, boardOptions()); }
    Scenario::Outcome play(const std::string& script, const LaunchOptions& options) {
        std::string error;
        std::optional<ScenarioScript> parsed = ScenarioScript::parse(script, error, dataDir());
        if (parsed && !Scenario::check(*parsed, CommandTable::standard(), error)) parsed.reset();
        if (!parsed) {
            ADD_FAILURE() << error;
            return {false, 0, error};
        }
        // Each run in a context of its own, as each run of the executable is.
        engine::Context run;
        engine::Log::setStderr(false);
        engine::LogCapture runLog;
        ScenarioLog log;
        GameSession session(options);
        Scenario scenario(session, log);
        const Scenario::Outcome given = scenario.prepare(*parsed);
        if (!given.passed) return given;
        if (!session.start(error)) {
            ADD_FAILURE() << error;
            return {false, 0, error};
        }
        Scenario::Outcome outcome = scenario.play(*parsed);
        lastRunLog_ = runLog.lines();
        return outcome;
    }

    const std::filesystem::path& dataDir() const { return dataDir_.path(); }
    // Every line the last run logged, with its level.
    const std::vector<engine::LogCapture::Line>& lastRunLog() const { return lastRunLog_; }

private:
    engine::testing::TempDir dataDir_;
    std::vector<engine::LogCapture::Line> lastRunLog_;
};

}  // namespace gravelight::testing
