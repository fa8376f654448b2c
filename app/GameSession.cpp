#include "app/GameSession.h"

#include "app/StopSignals.h"
#include "flow/QualitySetting.h"
#include "platform/ads/SimulatedAdsSdk.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {

// Notes the frame in which each scene was loaded; the frame after it is the scene's first.
class GameSession::SceneLoadWatch : public engine::System {
public:
    // It runs in no phase, only hears of scene loads, so its place in the frame does not matter.
    static constexpr engine::SystemOrder order = engine::SystemOrder::Input;
    explicit SceneLoadWatch(const engine::Clock& clock) : clock_(clock) {}
    void sceneLoaded() override { loadedInFrame_ = clock_.frameCount; }
    bool hasRunAFrame() const { return clock_.frameCount > loadedInFrame_; }

private:
    const engine::Clock& clock_;
    std::uint64_t loadedInFrame_ = 0;
};

GameSession::GameSession(const LaunchOptions& options) : options_(options) {
    configureApplication();
    prefs_ = std::make_unique<engine::Prefs>(dataDirFor(options_) / engine::Prefs::kFileName);
    engine::Prefs::setActive(prefs_.get());
    stateListener_ = engine::Application::addStateListener([this](bool paused) {
        if (paused) prefs_->flush();
    });
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{options_.contentDir});
    sceneLoads_ = &engine_->addSystem<SceneLoadWatch>(engine_->clock());
    engine::UiSystem::current().setScreenSize(
        {static_cast<float>(options_.width), static_cast<float>(options_.height)});
}

GameSession::~GameSession() {
    // The scene goes first: its behaviours may still write preferences on their way out. The
    // offscreen display after it, as the engine's objects never reach into it.
    engine_.reset();
    offscreen_.reset();
    engine::Application::removeStateListener(stateListener_);
    prefs_->flushBeforeExit();
}

std::filesystem::path GameSession::dataDirFor(const LaunchOptions& options) {
    return options.dataDir.empty() ? engine::Prefs::defaultDataDir() : options.dataDir;
}

void GameSession::configureApplication() {
    engine::Application::setIdentifier(
        options_.appId.empty() ? engine::Application::kDefaultIdentifier : options_.appId);
    engine::PlatformKind platform = engine::PlatformKind::Desktop;
    engine::Application::parsePlatform(options_.platform, platform);
    engine::Application::setPlatform(platform);
    engine::Screen::setSize(options_.width, options_.height);
    engine::ads::SimulatedAdsSdk::setConfigFile(options_.adsConfig);
}

bool GameSession::start(std::string& error) {
    // The look the player chose in the settings, unless the command line names one for this run.
    engine::setRenderQuality(options_.quality.value_or(quality::stored()));
    if (engine_->loadSceneNow(options_.scene)) return true;
    error = "cannot load the scene \"" + options_.scene + "\" from " +
            engine_->scenePath(options_.scene).string();
    return false;
}

void GameSession::frame() {
    engine_->tick(options_.frameStep);
    ++framesRun_;
    flushIfQuit();
    if (presenter_) presenter_();
}

void GameSession::showIn(Display& display, std::function<void()> presenter) {
    display_ = &display;
    presenter_ = std::move(presenter);
}

bool GameSession::takeScreenshot(const std::filesystem::path& file, std::string& error) {
    // A folder that is not there fails before anything is drawn.
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    if (!std::filesystem::is_directory(folder)) {
        error = "cannot write " + file.string() + ": no folder " + folder.string();
        return false;
    }
    if (!display_) {
        auto offscreen = std::make_unique<Display>();
        if (!offscreen->open(engine::Window::Kind::Offscreen, options_.width, options_.height,
                             error))
            return false;
        offscreen_ = std::move(offscreen);
        display_ = offscreen_.get();
    }
    display_->draw(*engine_);
    return display_->writeScreenshot(file, error);
}

void GameSession::runToEnd(int frameLimit) {
    while (!stopIfSignalled() && !hasQuit() && !isOutOfTime() &&
           (frameLimit == 0 || framesRun_ < frameLimit))
        frame();
}

void GameSession::quit() {
    engine_->quit();
    flushIfQuit();
}

void GameSession::flushIfQuit() {
    if (!hasQuit() || flushedOnQuit_) return;
    flushedOnQuit_ = true;
    prefs_->flushBeforeExit();
}

bool GameSession::stopIfSignalled() {
    const int signal = StopSignals::received();
    if (signal == 0) return false;
    if (!stoppedBySignal_) {
        stoppedBySignal_ = true;
        engine::Log::info(std::string("stopped by ") + StopSignals::name(signal) + ": quitting");
        quit();
    }
    return true;
}

bool GameSession::sceneHasRunAFrame() const {
    return sceneLoads_->hasRunAFrame();
}

bool GameSession::isOutOfTime() const {
    // Half a step of slack, so N seconds at a step that divides N run exactly N / step frames.
    return elapsedSeconds() + options_.frameStep * 0.5 > options_.maxSeconds;
}

}  // namespace gravelight
