// The commands that act on the game directly rather than through a finger: the application's
// state, the teleport cheat, calling an operation, the screenshot and quitting.

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "app/SceneLookup.h"
#include "platform/core/Application.h"

namespace gravelight {
namespace {

void callOperation(Scenario& scenario, const CommandArgs& args) {
    const ClassMember target = classMember(args.text(0));
    const engine::OpInfo* operation = target.info->op(target.member);
    if (!operation) fail("unknown operation " + args.text(0));
    const std::string argument = args.has(1) ? args.text(1) : std::string();
    if (operation->arg != engine::ArgType::None && !args.has(1))
        fail(args.text(0) + " needs an argument (" +
             std::string(engine::argTypeName(operation->arg)) + ")");
    if (operation->arg == engine::ArgType::None && args.has(1))
        fail(args.text(0) + " takes no argument");
    const std::optional<engine::OpArg> value = engine::parseOpArg(operation->arg, argument);
    if (!value)
        fail("bad argument for " + args.text(0) + " (" +
             std::string(engine::argTypeName(operation->arg)) + "): " + argument);
    operation->call(firstLiveBehaviour(scenario.engine(), *target.info), *value);
}

void teleport(Scenario& scenario, const CommandArgs& args) {
    engine::Transform& transform = scenario.object(args.text(0)).transform();
    transform.setPosition({args.number(1), args.number(2), args.number(3)});
    if (args.has(4)) {
        const glm::vec3 angles = transform.eulerAngles();
        transform.setEulerAngles({angles.x, static_cast<float>(args.number(4)), angles.z});
    }
}

void addGameCommands(CommandTable& table) {
    table.add("app background", "",
              [](Scenario&, const CommandArgs&) { engine::Application::setPaused(true); });
    table.add("app foreground", "",
              [](Scenario&, const CommandArgs&) { engine::Application::setPaused(false); });
    table.add("teleport", "PATH X Y Z [YAW]", teleport);
    table.add("call", "Class.Operation [ARG]", callOperation);
    table.add("screenshot", "FILE", [](Scenario& scenario, const CommandArgs& args) {
        std::string error;
        if (!scenario.session().takeScreenshot(args.text(0), error)) fail("screenshot: " + error);
    });
    table.add("quit", "",
              [](Scenario& scenario, const CommandArgs&) { scenario.session().quit(); });
}
REGISTER_SCENARIO_COMMANDS(addGameCommands);

}  // namespace
}  // namespace gravelight
