#include "app/Launch.h"

#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/GameSession.h"
#include "app/LaunchOptions.h"
#include "app/Scenario.h"
#include "app/ScenarioLog.h"
#include "app/ScenarioScript.h"
#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneFormat.h"

namespace gravelight {
namespace {

constexpr int kNormalEnd = 0;
constexpr int kScenarioFailed = 1;
constexpr int kBadStart = 2;

// The scenario to play: the one asked for, or, while the game has no window, the demo in its
// place.
std::filesystem::path scenarioFor(const LaunchOptions& options) {
    if (!options.script.empty() || options.headless) return options.script;
    return options.contentDir / kDemoScenario;
}

// The log file stays open for one run.
class LogFile {
public:
    bool open(const std::filesystem::path& file, std::string& error) {
        if (file.empty()) return true;
        opened_ = engine::Log::openFile(file.string(), error);
        return opened_;
    }
    ~LogFile() {
        if (opened_) engine::Log::closeFile();
    }

private:
    bool opened_ = false;
};

// The script, read and checked: a step naming no command or with the wrong number of words
// stops the run before the game starts, not minutes into it.
std::optional<ScenarioScript> loadScenario(const std::filesystem::path& file, std::string& error) {
    std::optional<ScenarioScript> script = ScenarioScript::load(file, error);
    if (script && !Scenario::check(*script, CommandTable::standard(), error)) {
        error = file.string() + ": " + error;
        return std::nullopt;
    }
    return script;
}

// Damaged content is reported before the first scene, not when a player first reaches it; the
// game still plays what does load.
void reportDamagedContent(const std::filesystem::path& contentDir) {
    for (const std::string& problem : engine::ContentCheck::problems(contentDir))
        engine::Log::error("content that does not load: " + problem);
}

int checkContent(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> problems = engine::ContentCheck::problems(contentDir);
    for (const std::string& problem : problems)
        err << "gravelight: " << problem << "\n";
    if (!problems.empty()) return kBadStart;
    out << "every scene and prefab of " << contentDir.string() << " loads\n";
    return kNormalEnd;
}

int play(const LaunchOptions& options, const std::optional<ScenarioScript>& script,
         std::ostream& err) {
    ScenarioLog log;
    reportDamagedContent(options.contentDir);
    GameSession session(options);
    std::string error;
    if (!session.start(error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    if (!script) {
        session.runToEnd();
        log.writeOwnLine((session.hasQuit() ? "the game quit after " : "ran for ") +
                         engine::formatNumber(session.elapsedSeconds()) + " s");
        return kNormalEnd;
    }
    Scenario scenario(session, log);
    const Scenario::Outcome outcome = scenario.play(*script);
    if (!outcome.passed) {
        err << "scenario failed at line " << outcome.line << ": " << outcome.reason << "\n";
        return kScenarioFailed;
    }
    log.writeOwnLine("scenario passed after " + engine::formatNumber(session.elapsedSeconds()) +
                     " s");
    return kNormalEnd;
}

// The demo plays a whole run through the menus and chapters; on the player's own saved progress
// it would overwrite it, so unless a data folder is named it plays on a fresh one of its own.
LaunchOptions withDemoData(LaunchOptions options) {
    if (!options.script.empty() || options.headless || !options.dataDir.empty()) return options;
    options.dataDir =
        std::filesystem::temp_directory_path() / ("gravelight-demo-" + std::to_string(::getuid()));
    std::error_code ignored;
    std::filesystem::remove_all(options.dataDir, ignored);
    return options;
}

int formatScene(const LaunchOptions& options, std::ostream& err) {
    try {
        engine::Engine engine{engine::EngineConfig{options.contentDir}};
        const std::string text = engine::SceneFormat::format(options.sceneToFormat, engine);
        std::ofstream out(options.sceneToFormat, std::ios::binary | std::ios::trunc);
        if (!(out << text)) {
            err << "gravelight: cannot write " << options.sceneToFormat.string() << "\n";
            return kBadStart;
        }
        return kNormalEnd;
    } catch (const engine::SceneError& error) {
        err << "gravelight: " << error.what() << "\n";
        return kBadStart;
    }
}

}  // namespace

int launch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<LaunchOptions> options = LaunchOptions::parse(args, error);
    if (!options) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    if (options->helpRequested) {
        out << LaunchOptions::helpText();
        return kNormalEnd;
    }
    if (!options->sceneToFormat.empty()) return formatScene(*options, err);
    if (options->checkContentOnly) return checkContent(options->contentDir, out, err);
    std::optional<ScenarioScript> script;
    const std::filesystem::path scriptFile = scenarioFor(*options);
    if (!scriptFile.empty()) {
        script = loadScenario(scriptFile, error);
        if (!script) {
            err << "gravelight: " << error << "\n";
            return kBadStart;
        }
    }
    LogFile logFile;
    if (!logFile.open(options->logFile, error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    return play(withDemoData(*options), script, err);
}

}  // namespace gravelight
