/*
 * Turns live input into script lines that the scenario commands can read back. Events and size
 * changes share one path: the gap in frames since the last line is written first, then the step
 * itself, so the order of calls is the order of the replay. The count of frames already written is
 * the only state besides the stream, and until a file is open the recording calls do nothing.
 */
#include "app/InputRecorder.h"

#include <cstdio>

#include "platform/core/OutputFile.h"
#include "platform/input/Key.h"

namespace gravelight {
namespace {

// Nine significant digits bring a float back exactly.
std::string number(float value) {
    if (value == 0.f) value = 0.f;  // no "-0"
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Two words with a space between, as the replay reads x and y as separate arguments.
std::string point(glm::vec2 at) {
    return number(at.x) + " " + number(at.y);
}

}  // namespace

bool InputRecorder::open(const std::filesystem::path& file, int width, int height,
                         std::string& error) {
    engine::OutputFileGuard guard;
    if (std::string reason; !guard.check(file, reason)) {
        error = "cannot write the recording " + file.string() + ": " + reason;
        return false;
    }
    out_.open(file);
    if (!out_) {
        error = "cannot write the recording " + file.string();
        return false;
    }
    out_ << "# A recorded session; replay it with --headless --width " << width << " --height "
         << height << " --script FILE\n";
    return true;
}

std::string InputRecorder::stepFor(const engine::InputEvent& event) {
    using Kind = engine::InputEvent::Kind;
    // The mouse button or the finger, which the replay reads as the first argument; key, move and
    // focus steps leave it out.
    const std::string id = std::to_string(event.id);
    switch (event.kind) {
        case Kind::KeyDown:
            return "input key-down " + std::string(engine::keyName(event.key));
        case Kind::KeyUp:
            return "input key-up " + std::string(engine::keyName(event.key));
        case Kind::MouseDown:
            return "input mouse-down " + id + " " + point(event.position);
        case Kind::MouseUp:
            return "input mouse-up " + id + " " + point(event.position);
        case Kind::MouseMove:
            return "input mouse-move " + point(event.position) + " " + point(event.motion);
        case Kind::TouchDown:
            return "input touch-down " + id + " " + point(event.position);
        case Kind::TouchMove:
            return "input touch-move " + id + " " + point(event.position);
        case Kind::TouchUp:
            return "input touch-up " + id + " " + point(event.position);
        case Kind::FocusLost:
            return "app background";
        case Kind::FocusGained:
            return "app foreground";
    }
    return {};
}

// With 10 frames written, an event at 25 gives "frames 15", and a second one at 25 adds no line.
// The count must not go down: a lower one writes nothing but moves the mark back, so later frames
// would be written twice.
void InputRecorder::catchUp(int framesRun) {
    if (framesRun > framesWritten_) out_ << "frames " << framesRun - framesWritten_ << "\n";
    framesWritten_ = framesRun;
}

void InputRecorder::record(int framesRun, const engine::InputEvent& event) {
    if (!out_.is_open()) return;
    catchUp(framesRun);
    out_ << stepFor(event) << "\n";
}

void InputRecorder::recordScreenSize(int framesRun, int width, int height) {
    if (!out_.is_open()) return;
    catchUp(framesRun);
    out_ << "screen " << width << " " << height << "\n";
}

// Flushes but does not close, so the stream stays open until the recorder is destroyed.
void InputRecorder::finish(int framesRun) {
    if (!out_.is_open()) return;
    catchUp(framesRun);
    out_.flush();
}

}  // namespace gravelight
