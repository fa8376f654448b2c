#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/input/InputEvent.h"

namespace gravelight {

// Writes a session's input down as a scenario script, each event at the frame it was taken in
// before: "frames N" for the frames between, then one "input ..." step per event (focus changes
// as "app background" and "app foreground"). Played headless with the same options, the script
// feeds the same events between the same frames, so the game plays the same and logs the same.
class InputRecorder {
public:
    // False, with the reason, when the file cannot be written.
    bool open(const std::filesystem::path& file, int width, int height, std::string& error);
    // `framesRun` is how many frames have run before the event.
    void record(int framesRun, const engine::InputEvent& event);
    // The window took a new size: "screen W H", as the game's layout follows it.
    void recordScreenSize(int framesRun, int width, int height);
    // The frames after the last event, so the replay runs as long as the session did.
    void finish(int framesRun);

    // The scenario step that feeds `event`.
    static std::string stepFor(const engine::InputEvent& event);

private:
    void catchUp(int framesRun);

    std::ofstream out_;
    int framesWritten_ = 0;
};

}  // namespace gravelight
