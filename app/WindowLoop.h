#pragma once

#include <functional>

#include "app/Display.h"
#include "app/GameSession.h"
#include "app/InputRecorder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/window/WindowEvents.h"

namespace gravelight {

// The game in its window: each pass takes in the devices' input and runs as many fixed steps as
// the time since the last one holds (the same step as headless, so a recording replays). After
// them the frame is drawn and presented only when it shows something the screen does not (a
// paused game, a menu at rest and the game in the background draw nothing new), so at most once
// a pass that stepped; with no step due the loop sleeps until the next one, and input wakes it
// at once. This is the one place the renderer joins the frame loop: after the frame's steps,
// never inside them.
//
// The game's cursor lock and hiding (the pause's resume asks for both) are left unanswered: they
// serve a mouse-look, and this game looks with a finger dragged over its look area. On the desktop
// the mouse is that finger, pressing and dragging on every control, so the window keeps the
// pointer free and shown; SDL's relative mode would take it away from the controls.
class WindowLoop {
public:
    // Seconds from any fixed start; the display's clock, or a test's own.
    using Clock = std::function<double()>;
    // Sleeps up to `seconds`, less when input comes: on the window's events, or a test's own.
    using Wait = std::function<void(double seconds)>;

    WindowLoop(GameSession& session, Display& display, InputRecorder* recorder,
               Clock clock = realClock(), Wait wait = realWait());

    // Plays until the window is closed, the game quits or `frameLimit` fixed steps have run (0:
    // no limit). The last frame drawn is still in the back buffer.
    void run(int frameLimit);
    // Whether reaching the frame limit draws the last frame into the back buffer, for a picture
    // of it (the default). A measure of the loop itself leaves that draw out: a player's game
    // never reaches a frame limit.
    void drawLastFrameForAPicture(bool draw) { drawLastFrame_ = draw; }
    // One displayed frame of run(): false once the game is over (it left the last frame in the
    // back buffer). The browser's main loop calls it once an animation frame.
    bool playFrame(int frameLimit);
    // What a scenario in the window does after each of its frames: draw it, show it and keep the
    // window answering; closing it quits the game. The scenario is the only input.
    void showScenarioFrame();

    static Clock realClock();
    static Wait realWait();
    // Mixes the scene's sounds after each pass's steps; none: a silent window.
    void playSoundOn(engine::AudioMixer* mixer) { mixer_ = mixer; }
    // Runs once, when the first frame is on the screen: what the player need not wait for to see
    // the game (finding the sound device, or that there is none, can take a tenth of a second).
    void whenFirstFrameShown(std::function<void()> then) { firstFrameShown_ = std::move(then); }

private:
    // Feeds this pass's input; false when the window was closed.
    bool takeInput(bool feedToGame);
    int stepsDue();
    // How long until the next step is due, by the clock now (after this pass's drawing).
    double secondsToNextStep();
    // Runs `steps` fixed steps, fewer when the game quits or `frameLimit` is reached.
    int runSteps(int steps, int frameLimit);
    // Draws and presents the frame when it differs from the one on the screen, or must be drawn.
    void showChangedFrame();
    void matchScreenToWindow();

    GameSession& session_;
    Display& display_;
    InputRecorder* recorder_;
    engine::AudioMixer* mixer_ = nullptr;
    bool drawLastFrame_ = true;
    Clock clock_;
    Wait wait_;
    std::function<void()> firstFrameShown_;
    engine::WindowEvents events_;
    engine::WindowEvents::Frame frameEvents_;
    double lastTime_ = 0.0;
    double owed_ = 0.0;  // seconds not yet stepped
    // The screen does not show the frame as it stands: nothing drawn yet, the window uncovered
    // or resized, or the last frame drawn changed and was kept back for a picture.
    bool mustDraw_ = true;
    int stepsLastFrame_ = 0;  // with none, the desktop's loop sleeps to the next one
};

}  // namespace gravelight
