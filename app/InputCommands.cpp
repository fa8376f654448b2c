// The commands of the keyboard, the mouse and held axes. Each feeds its input and runs the frame
// that takes it in; a tap is down, a frame, up, a frame.

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Key.h"

namespace gravelight {
namespace {

engine::Key keyNamed(const std::string& name) {
    const std::optional<engine::Key> key = engine::keyFromName(name);
    if (!key || *key == engine::Key::None) fail("unknown key " + name);
    return *key;
}

engine::InputSystem& input() {
    return engine::InputSystem::current();
}

// A misspelt button would press nothing and the script would fail later, far from its cause.
const std::string& buttonNamed(const std::string& name) {
    if (!input().hasButton(name)) fail("unknown button " + name);
    return name;
}

void addInputCommands(CommandTable& table) {
    table.add("axis", "NAME VALUE", [](Scenario& scenario, const CommandArgs& args) {
        input().setAxis(args.text(0), static_cast<float>(args.number(1)));
        scenario.runFrame();
    });
    table.add("key down", "KEY", [](Scenario& scenario, const CommandArgs& args) {
        input().keyDown(keyNamed(args.text(0)));
        scenario.runFrame();
    });
    table.add("key up", "KEY", [](Scenario& scenario, const CommandArgs& args) {
        input().keyUp(keyNamed(args.text(0)));
        scenario.runFrame();
    });
    table.add("key tap", "KEY", [](Scenario& scenario, const CommandArgs& args) {
        const engine::Key key = keyNamed(args.text(0));
        input().keyDown(key);
        scenario.runFrame();
        input().keyUp(key);
        scenario.runFrame();
    });
    table.add("button down", "NAME", [](Scenario& scenario, const CommandArgs& args) {
        input().buttonDown(buttonNamed(args.text(0)));
        scenario.runFrame();
    });
    table.add("button up", "NAME", [](Scenario& scenario, const CommandArgs& args) {
        input().buttonUp(buttonNamed(args.text(0)));
        scenario.runFrame();
    });
    table.add("button tap", "NAME", [](Scenario& scenario, const CommandArgs& args) {
        const std::string& button = buttonNamed(args.text(0));
        input().buttonDown(button);
        scenario.runFrame();
        input().buttonUp(button);
        scenario.runFrame();
    });
    table.add("mouse", "DX DY", [](Scenario& scenario, const CommandArgs& args) {
        input().moveMouse({static_cast<float>(args.number(0)), static_cast<float>(args.number(1))});
        scenario.runFrame();
    });
}
REGISTER_SCENARIO_COMMANDS(addInputCommands);

}  // namespace
}  // namespace gravelight
