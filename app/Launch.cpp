#include "app/Launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "app/DataFolderFiles.h"
#include "app/Display.h"
#include "app/GameSession.h"
#include "app/InputRecorder.h"
#include "app/LaunchOptions.h"
#include "app/RenderBench.h"
#include "app/Scenario.h"
#include "app/ScenarioLog.h"
#include "app/ScenarioScript.h"
#include "app/StopSignals.h"
#include "app/WindowLoop.h"
#include "platform/core/Application.h"
#include "platform/core/ContentCheck.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneFormat.h"
#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/Prefs.h"

namespace gravelight {
namespace {

constexpr int kNormalEnd = 0;
constexpr int kScenarioFailed = 1;
constexpr int kBadStart = 2;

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

bool checkOutputFiles(const LaunchOptions& options, std::string& error) {
    const std::filesystem::path dataDir = GameSession::dataDirFor(options);
    return checkOutputFile("--log", options.logFile, dataDir, error) &&
           checkOutputFile("--record", options.recordFile, dataDir, error) &&
           checkOutputFile("--screenshot", options.screenshotFile, dataDir, error);
}

// The recorder hears the window's input; headless there is none, and a run that ends with no
// recording would look like one that worked.
bool checkRecording(const LaunchOptions& options, std::string& error) {
    if (!options.headless || options.recordFile.empty()) return true;
    error = "--record records the input of the window, and --headless opens none";
    return false;
}

// A named configuration that cannot be read would leave the ads on their defaults with a log
// line only: the run would not be the one asked for.
bool checkAdsConfig(const std::filesystem::path& file, std::string& error) {
    if (file.empty()) return true;
    std::string why;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
    } else {
        ::close(fd);
        std::error_code ignored;
        if (std::filesystem::is_directory(file, ignored)) why = "it is a folder";
    }
    if (why.empty()) return true;
    error = "cannot read the ads configuration " + file.string() + " (--ads-config): " + why;
    return false;
}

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

// One game per data folder: a second one on it stops here, before it touches the store, and so
// does a run on a folder where nothing could be saved.
bool lockDataDir(engine::DataDirLock& lock, const LaunchOptions& options, std::string& error) {
    const std::filesystem::path folder = GameSession::dataDirFor(options);
    if (folder.empty()) {
        error =
            "no data folder: neither $XDG_DATA_HOME nor $HOME names one and the user has no "
            "home; name one with --data-dir";
        return false;
    }
    switch (lock.take(folder, error)) {
        case engine::DataDirLock::Outcome::Taken:
            return true;
        case engine::DataDirLock::Outcome::TakenByAnother:
            return false;
        case engine::DataDirLock::Outcome::Unusable:
            error += "; name another with --data-dir";
            return false;
        case engine::DataDirLock::Outcome::Failed:
            engine::Log::warning(error + "; playing on without the lock");
            return true;
    }
    return true;
}

// The end of a scenario as the user sees it: the failed step on `err`, else a last log line.
int report(const Scenario::Outcome& outcome, const GameSession& session, ScenarioLog& log,
           std::ostream& err) {
    if (!outcome.passed) {
        err << "scenario failed at line " << outcome.line << ": " << outcome.reason << "\n";
        return kScenarioFailed;
    }
    const std::string after = engine::formatNumber(session.elapsedSeconds()) + " s";
    log.writeOwnLine(outcome.stopped ? "scenario stopped at line " + std::to_string(outcome.line) +
                                           " after " + after
                                     : "scenario passed after " + after);
    return kNormalEnd;
}

// Damaged content is reported before the first scene, not when a player first reaches it; the
// game still plays what does load. Content found clean before is not built again: its version
// is kept in the data folder, which the lock already holds for this run.
void reportDamagedContent(const LaunchOptions& options) {
    const std::filesystem::path record =
        GameSession::dataDirFor(options) / engine::ContentCheck::kRecordFileName;
    for (const std::string& problem :
         engine::ContentCheck::problemsOfNewContent(options.contentDir, record))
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

void logRunEnd(const GameSession& session, ScenarioLog& log) {
    log.writeOwnLine((session.hasQuit() ? "the game quit after " : "ran for ") +
                     engine::formatNumber(session.elapsedSeconds()) + " s");
}

// Headless: the scenario, or frames until the game quits, the time is up or --frames have run,
// then the picture asked for.
int playHeadless(GameSession& session, Scenario& scenario, ScenarioLog& log,
                 const std::optional<ScenarioScript>& script, std::ostream& out,
                 std::ostream& err) {
    const LaunchOptions& options = session.options();
    if (script) return report(scenario.play(*script), session, log, err);
    if (options.benchRenderFrames > 0) return benchRender(session, nullptr, out, err);
    session.runToEnd(options.frames);
    logRunEnd(session, log);
    std::string error;
    if (!options.screenshotFile.empty() && !session.takeScreenshot(options.screenshotFile, error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    return kNormalEnd;
}

// In the window: the scenario shown frame by frame, the render benchmark, or the game itself,
// recorded if asked.
int playInWindow(GameSession& session, Display& display, Scenario& scenario, ScenarioLog& log,
                 const std::optional<ScenarioScript>& script, std::ostream& out,
                 std::ostream& err) {
    const LaunchOptions& options = session.options();
    std::string error;
    InputRecorder recorder;
    if (!options.recordFile.empty() && !recorder.open(options.recordFile, display.window().width(),
                                                      display.window().height(), error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    // A player's links leave the game for the system's browser or store; headless they are only
    // recorded.
    engine::Application::setUrlHandler(
        [](const std::string& url) { engine::Application::openExternally(url); });
    WindowLoop loop(session, display, options.recordFile.empty() ? nullptr : &recorder);
    // Sound is welcome but not needed: without a device the game plays on silent.
    engine::AudioMixer mixer;
    const auto openSound = [&] {
        std::string why;
        if (mixer.open(why)) {
            loop.playSoundOn(&mixer);
        } else {
            err << "gravelight: " << why << "; playing on without sound\n";
        }
    };
    if (script) {
        openSound();
        session.showIn(display, [&loop] { loop.showScenarioFrame(); });
        return report(scenario.play(*script), session, log, err);
    }
    if (options.benchRenderFrames > 0) return benchRender(session, &display, out, err);
    session.showIn(display, nullptr);
    loop.whenFirstFrameShown(openSound);
    loop.run(options.frames);
    logRunEnd(session, log);
    if (!options.screenshotFile.empty() &&
        !display.writeScreenshot(options.screenshotFile, error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    return kNormalEnd;
}

int play(const LaunchOptions& options, const std::optional<ScenarioScript>& script,
         std::ostream& out, std::ostream& err) {
    ScenarioLog log;
    reportDamagedContent(options);
    std::string error;
    // The window opens before the game starts, so the first scene's first frame is seen.
    Display display;
    if (!options.headless &&
        !display.open(engine::Window::Kind::OnScreen, options.width, options.height, error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    GameSession session(options);
    Scenario scenario(session, log);
    if (script) {
        const Scenario::Outcome given = scenario.prepare(*script);
        if (!given.passed) return report(given, session, log, err);
    }
    if (!session.start(error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    if (options.headless) return playHeadless(session, scenario, log, script, out, err);
    return playInWindow(session, display, scenario, log, script, out, err);
}

// The bundled demo plays a whole run through the menus and chapters; on the player's own saved
// progress it would overwrite it, so unless a data folder is named it plays on a fresh private
// folder of its own (mode 0700, a name no one can guess ahead), removed when the run ends.
class DemoData {
public:
    bool prepare(LaunchOptions& options, std::string& error) {
        const bool demo = options.script == options.contentDir / kDemoScenario;
        if (!demo || !options.dataDir.empty()) return true;
        std::string name =
            (std::filesystem::temp_directory_path() / "gravelight-demo-XXXXXX").string();
        if (!::mkdtemp(name.data())) {
            error = "cannot make a data folder for the demo in " +
                    std::filesystem::temp_directory_path().string() + ": " + std::strerror(errno);
            return false;
        }
        folder_ = name;
        options.dataDir = folder_;
        return true;
    }
    ~DemoData() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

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
    // Everything of the run (the log file, the application, the store, the engine) lives in it:
    // the caller's context when there is one (a test capturing the log), else one of its own.
    engine::ContextUse run;
    const FileSizeSignalIgnored fileSizeLimit;
    const auto badStart = [&err](const std::string& error) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    };
    std::string error;
    const std::optional<LaunchOptions> options = LaunchOptions::parse(args, error);
    if (!options) return badStart(error);
    if (options->helpRequested) {
        out << LaunchOptions::helpText();
        return kNormalEnd;
    }
    if (!options->sceneToFormat.empty()) return formatScene(*options, err);
    if (options->checkContentOnly) return checkContent(options->contentDir, out, err);
    if (!checkRecording(*options, error) || !checkAdsConfig(options->adsConfig, error))
        return badStart(error);
    std::optional<ScenarioScript> script;
    if (!options->script.empty()) {
        script = loadScenario(options->script, error);
        if (!script) return badStart(error);
    }
    LaunchOptions runOptions = *options;
    DemoData demoData;
    if (!demoData.prepare(runOptions, error)) return badStart(error);
    // Checked before the log file is opened (which truncates it) and the store is touched.
    if (!checkOutputFiles(runOptions, error)) return badStart(error);
    LogFile logFile;
    if (!logFile.open(options->logFile, error)) return badStart(error);
    engine::DataDirLock dataLock;
    if (!lockDataDir(dataLock, runOptions, error)) return badStart(error);
    const StopSignals stopSignals;
    return play(runOptions, script, out, err);
}

}  // namespace gravelight
