#pragma once

#include <functional>

#include "app/Display.h"
#include "app/GameSession.h"
#include "app/InputRecorder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/window/WindowEvents.h"

namespace gravelight {

// The game in its window: each displayed frame takes in the devices' input, runs as many fixed
// steps as the time since the last one holds (the same step as headless, so a recording
// replays), and draws once. This is the one place the renderer joins the frame loop: after the
// frame's steps, never inside them.
//
// The game's cursor lock and hiding (the pause's resume asks for both) are left unanswered: they
// serve a mouse-look, and this game looks with a finger dragged over its look area. On the desktop
// the mouse is that finger, pressing and dragging on every control, so the window keeps the
// pointer free and shown; SDL's relative mode would take it away from the controls.
class WindowLoop {
public:
    // Seconds from any fixed start; the display's clock, or a test's own.
    using Clock = std::function<double()>;

    WindowLoop(GameSession& session, Display& display, InputRecorder* recorder,
               Clock clock = realClock());

    // Plays until the window is closed, the game quits or `frameLimit` fixed steps have run (0:
    // no limit). The last frame drawn is still in the back buffer.
    void run(int frameLimit);
    // One displayed frame of run(): false once the game is over (it left the last frame in the
    // back buffer). The browser's main loop calls it once an animation frame.
    bool playFrame(int frameLimit);
    // What a scenario in the window does after each of its frames: draw it, show it and keep the
    // window answering; closing it quits the game. The scenario is the only input.
    void showScenarioFrame();

    static Clock realClock();
    // Mixes the scene's sounds after each displayed frame's steps; none: a silent window.
    void playSoundOn(engine::AudioMixer* mixer) { mixer_ = mixer; }

private:
    // Feeds this displayed frame's input; false when the window was closed.
    bool takeInput(bool feedToGame);
    int stepsDue();
    void matchScreenToWindow();

    GameSession& session_;
    Display& display_;
    InputRecorder* recorder_;
    engine::AudioMixer* mixer_ = nullptr;
    Clock clock_;
    engine::WindowEvents events_;
    engine::WindowEvents::Frame frameEvents_;
    double lastTime_ = 0.0;
    double owed_ = 0.0;  // seconds not yet stepped
};

}  // namespace gravelight
