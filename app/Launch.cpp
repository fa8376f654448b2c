#include "app/Launch.h"

#include <optional>
#include <string>

#include "app/Display.h"
#include "app/GameSession.h"
#include "app/InputRecorder.h"
#include "app/LaunchOptions.h"
#include "app/RenderBench.h"
#include "app/Scenario.h"
#include "app/ScenarioLog.h"
#include "app/ScenarioScript.h"
#include "app/WindowLoop.h"
#include "platform/core/Application.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"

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

int playScenario(GameSession& session, ScenarioLog& log, const ScenarioScript& script,
                 std::ostream& err) {
    Scenario scenario(session, log);
    const Scenario::Outcome outcome = scenario.play(script);
    if (!outcome.passed) {
        err << "scenario failed at line " << outcome.line << ": " << outcome.reason << "\n";
        return kScenarioFailed;
    }
    log.writeOwnLine("scenario passed after " + engine::formatNumber(session.elapsedSeconds()) +
                     " s");
    return kNormalEnd;
}

void logRunEnd(const GameSession& session, ScenarioLog& log) {
    log.writeOwnLine((session.hasQuit() ? "the game quit after " : "ran for ") +
                     engine::formatNumber(session.elapsedSeconds()) + " s");
}

// Headless: the scenario, or frames until the game quits, the time is up or --frames have run,
// then the picture asked for.
int playHeadless(GameSession& session, ScenarioLog& log,
                 const std::optional<ScenarioScript>& script, std::ostream& out,
                 std::ostream& err) {
    const LaunchOptions& options = session.options();
    if (script) return playScenario(session, log, *script, err);
    if (options.benchRenderFrames > 0) return benchRender(session, nullptr, out, err);
    while (!session.hasQuit() && !session.isOutOfTime() &&
           (options.frames == 0 || session.framesRun() < options.frames))
        session.frame();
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
int playInWindow(GameSession& session, Display& display, ScenarioLog& log,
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
    if (mixer.open(error)) {
        loop.playSoundOn(&mixer);
    } else {
        err << "gravelight: " << error << "; playing on without sound\n";
    }
    if (script) {
        session.showIn(display, [&loop] { loop.showScenarioFrame(); });
        return playScenario(session, log, *script, err);
    }
    if (options.benchRenderFrames > 0) return benchRender(session, &display, out, err);
    session.showIn(display, nullptr);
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
    std::string error;
    // The window opens before the game starts, so the first scene's first frame is seen.
    Display display;
    if (!options.headless &&
        !display.open(engine::Window::Kind::OnScreen, options.width, options.height, error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    GameSession session(options);
    if (!session.start(error)) {
        err << "gravelight: " << error << "\n";
        return kBadStart;
    }
    if (options.headless) return playHeadless(session, log, script, out, err);
    return playInWindow(session, display, log, script, out, err);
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
    std::optional<ScenarioScript> script;
    if (!options->script.empty()) {
        script = loadScenario(options->script, error);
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
    return play(*options, script, out, err);
}

}  // namespace gravelight
