#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Display.h"
#include "app/LaunchOptions.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"

namespace gravelight {

// The game as one run of the executable sets it up: the application's identifier and platform
// kind, the screen, the preferences store in the data folder (the active store for the whole
// run), and the engine on the first scene. The frame loop is driven from outside, one fixed
// step at a time, by the scenario or by the plain headless loop.
//
// The store is flushed when the application goes to the background and when the game quits,
// the two moments a phone may end the process without another word; at quit it waits a moment
// for a lock another process holds, since nothing comes after to retry. A stop signal (see
// StopSignals) is taken as a quit.
class GameSession {
public:
    explicit GameSession(const LaunchOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Loads the first scene; false, with the reason in `error`, when it cannot be loaded.
    bool start(std::string& error);

    // One frame of the fixed step, then the presenter, if there is one.
    void frame();
    int framesRun() const { return framesRun_; }
    // Frames until the game quits, a stop signal comes, the run's time is up or `frameLimit`
    // frames have run (0: no limit): the run without a scenario.
    void runToEnd(int frameLimit);
    // What the `quit` step and the game's own quitting come to.
    void quit();
    bool hasQuit() const { return engine_->quitRequested(); }
    // Quits when a stop signal has come; true from then on. Every loop that runs frames (the
    // headless run, the window's, a scenario's) asks it before each frame.
    bool stopIfSignalled();
    // Whether the scene loaded last has run its first frame: its behaviours have started and it
    // looks to the player as it will.
    bool sceneHasRunAFrame() const;
    // Flushes the store once the game has asked to quit; every frame and step ends with it.
    void flushIfQuit();
    // Simulated seconds since the start: the frame steps run so far.
    double elapsedSeconds() const { return engine_->clock().realTime; }
    bool isOutOfTime() const;

    // The window the game is shown in, drawn after every frame by `presenter` (a scenario in
    // the window); none headless.
    void showIn(Display& display, std::function<void()> presenter);
    // Draws the current frame and writes it as a PNG: in the window, or headless through an
    // offscreen display opened on first use. False, with the reason, when there is no GL context
    // to draw with or the file cannot be written.
    bool takeScreenshot(const std::filesystem::path& file, std::string& error);

    engine::Engine& engine() { return *engine_; }
    const engine::Engine& engine() const { return *engine_; }
    engine::Prefs& prefs() { return *prefs_; }
    const LaunchOptions& options() const { return options_; }

    // The folder the session keeps its store in: the one the options name, else the default.
    static std::filesystem::path dataDirFor(const LaunchOptions& options);

private:
    void configureApplication();

    // First, so it goes last: the store and the engine log through it to the end.
    engine::ContextUse context_;
    LaunchOptions options_;
    std::unique_ptr<engine::Prefs> prefs_;
    std::unique_ptr<engine::Engine> engine_;
    int stateListener_ = 0;
    bool flushedOnQuit_ = false;
    bool stoppedBySignal_ = false;
    class SceneLoadWatch;
    SceneLoadWatch* sceneLoads_ = nullptr;
    int framesRun_ = 0;
    Display* display_ = nullptr;
    std::unique_ptr<Display> offscreen_;
    std::function<void()> presenter_;
};

}  // namespace gravelight
