#include "app/GameSession.h"

#include "platform/core/Application.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {

GameSession::GameSession(const LaunchOptions& options) : options_(options) {
    configureApplication();
    const std::filesystem::path dataDir =
        options_.dataDir.empty() ? engine::Prefs::defaultDataDir() : options_.dataDir;
    prefs_ = std::make_unique<engine::Prefs>(dataDir / engine::Prefs::kFileName);
    engine::Prefs::setActive(prefs_.get());
    stateListener_ = engine::Application::addStateListener([this](bool paused) {
        if (paused) prefs_->flush();
    });
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{options_.contentDir});
    engine::UiSystem::current().setScreenSize(
        {static_cast<float>(options_.width), static_cast<float>(options_.height)});
}

GameSession::~GameSession() {
    // The scene goes first: its behaviours may still write preferences on their way out. The
    // offscreen display after it, as the engine's objects never reach into it.
    engine_.reset();
    offscreen_.reset();
    engine::Application::removeStateListener(stateListener_);
    prefs_->flush();
    engine::Prefs::setActive(nullptr);
}

void GameSession::configureApplication() {
    // One process runs one game, but tests run several sessions in a row: each starts from the
    // application's defaults.
    engine::Application::reset();
    engine::Application::setIdentifier(
        options_.appId.empty() ? engine::Application::kDefaultIdentifier : options_.appId);
    engine::PlatformKind platform = engine::PlatformKind::Desktop;
    engine::Application::parsePlatform(options_.platform, platform);
    engine::Application::setPlatform(platform);
    engine::Screen::setSize(options_.width, options_.height);
}

bool GameSession::start(std::string& error) {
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

void GameSession::runToEnd() {
    while (!hasQuit() && !isOutOfTime())
        frame();
}

void GameSession::quit() {
    engine_->quit();
    flushIfQuit();
}

void GameSession::flushIfQuit() {
    if (!hasQuit() || flushedOnQuit_) return;
    flushedOnQuit_ = true;
    prefs_->flush();
}

bool GameSession::isOutOfTime() const {
    // Half a step of slack, so N seconds at a step that divides N run exactly N / step frames.
    return elapsedSeconds() + options_.frameStep * 0.5 > options_.maxSeconds;
}

}  // namespace gravelight
