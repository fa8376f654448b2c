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
    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override { engine::Log::setStderr(true); }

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
        ScenarioLog log;
        GameSession session(options);
        Scenario scenario(session, log);
        const Scenario::Outcome given = scenario.prepare(*parsed);
        if (!given.passed) return given;
        if (!session.start(error)) {
            ADD_FAILURE() << error;
            return {false, 0, error};
        }
        return scenario.play(*parsed);
    }

    const std::filesystem::path& dataDir() const { return dataDir_.path(); }

private:
    engine::testing::TempDir dataDir_;
};

}  // namespace gravelight::testing
