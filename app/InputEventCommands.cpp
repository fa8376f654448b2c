// The steps a recorded session is made of: each feeds one input event as the window took it in,
// or the window's new size, without running a frame (the recording's "frames N" does that), so
// several events can land between the same two frames as they did in the window. See
// InputRecorder.

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {
namespace {

using Kind = engine::InputEvent::Kind;

glm::vec2 pointAt(const CommandArgs& args, std::size_t first) {
    return {static_cast<float>(args.number(first)), static_cast<float>(args.number(first + 1))};
}

void feed(const engine::InputEvent& event) {
    event.applyTo(engine::InputSystem::current());
}

engine::InputEvent keyEvent(Kind kind, const CommandArgs& args) {
    const std::optional<engine::Key> key = engine::keyFromName(args.text(0));
    if (!key || *key == engine::Key::None) fail("unknown key " + args.text(0));
    return {kind, *key};
}

engine::InputEvent pointerEvent(Kind kind, const CommandArgs& args) {
    return {kind, engine::Key::None, args.count(0), pointAt(args, 1)};
}

void addInputEventCommands(CommandTable& table) {
    table.add("input key-down", "KEY",
              [](Scenario&, const CommandArgs& args) { feed(keyEvent(Kind::KeyDown, args)); });
    table.add("input key-up", "KEY",
              [](Scenario&, const CommandArgs& args) { feed(keyEvent(Kind::KeyUp, args)); });
    table.add("input mouse-down", "BUTTON X Y", [](Scenario&, const CommandArgs& args) {
        feed(pointerEvent(Kind::MouseDown, args));
    });
    table.add("input mouse-up", "BUTTON X Y",
              [](Scenario&, const CommandArgs& args) { feed(pointerEvent(Kind::MouseUp, args)); });
    table.add("input mouse-move", "X Y DX DY", [](Scenario&, const CommandArgs& args) {
        feed({Kind::MouseMove, engine::Key::None, 0, pointAt(args, 0), pointAt(args, 2)});
    });
    table.add("input touch-down", "FINGER X Y", [](Scenario&, const CommandArgs& args) {
        feed(pointerEvent(Kind::TouchDown, args));
    });
    table.add("input touch-move", "FINGER X Y", [](Scenario&, const CommandArgs& args) {
        feed(pointerEvent(Kind::TouchMove, args));
    });
    table.add("input touch-up", "FINGER X Y",
              [](Scenario&, const CommandArgs& args) { feed(pointerEvent(Kind::TouchUp, args)); });
    table.add("screen", "WIDTH HEIGHT", [](Scenario&, const CommandArgs& args) {
        if (args.count(0) < 1 || args.count(1) < 1) fail("a screen of no pixels");
        engine::UiSystem::current().setScreenSize(
            {static_cast<float>(args.count(0)), static_cast<float>(args.count(1))});
    });
}
REGISTER_SCENARIO_COMMANDS(addInputEventCommands);

}  // namespace
}  // namespace gravelight
