// The commands of a finger on the UI: click, tap, press, release, drag and slide. Each touches a
// control at its centre, as a player would, and only where a player could: the control must be
// active, operable if it is a button or slider, and the one that receives a press at that point
// (not covered by another control).

#include <glm/vec2.hpp>

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "app/SceneLookup.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {
namespace {

// The centre of the control, when a finger there would reach it.
std::optional<glm::vec2> reachableCentre(const engine::SceneObject& object) {
    const auto* rect = object.getComponent<engine::RectTransform>();
    if (!rect || !object.activeInHierarchy()) return std::nullopt;
    const auto* control = object.getComponent<engine::Selectable>();
    if (control && !control->isOperable()) return std::nullopt;
    const glm::vec2 centre = rect->screenRect().center();
    if (engine::UiSystem::current().receiverAt(centre) != &object) return std::nullopt;
    return centre;
}

// Fails with "not clickable: PATH" (or pressable, ...) when a finger cannot reach the control.
glm::vec2 touchPoint(Scenario& scenario, const std::string& path, const char* verb) {
    const std::optional<glm::vec2> centre = reachableCentre(scenario.object(path));
    if (!centre) fail(std::string("not ") + verb + ": " + path);
    return *centre;
}

// Down, a frame, up, a frame: a tap, which clicks the control it began and ended on.
void tapAt(Scenario& scenario, const std::string& path, glm::vec2 point) {
    scenario.fingers().down(path, point);
    scenario.runFrame();
    scenario.fingers().up(path);
    scenario.runFrame();
}

void click(Scenario& scenario, const CommandArgs& args) {
    tapAt(scenario, args.text(0), touchPoint(scenario, args.text(0), "clickable"));
}

bool callsOperation(const engine::Button& button, const std::string& operation) {
    for (const engine::Binding& binding : button.onClick.bindings()) {
        if (binding.behaviourClass && binding.operationName() == operation) return true;
    }
    return false;
}

void tap(Scenario& scenario, const CommandArgs& args) {
    const std::string& operation = args.text(0);
    const ClassMember target = classMember(operation);
    if (!target.info->op(target.member)) fail("unknown operation " + operation);
    std::vector<engine::SceneObject*> found;
    for (engine::SceneObject* root : scenario.engine().roots()) {
        if (root->isDestroyed()) continue;
        for (engine::Button* button : root->getComponentsInChildren<engine::Button>(true)) {
            if (callsOperation(*button, operation) && reachableCentre(button->object()))
                found.push_back(&button->object());
        }
    }
    if (found.empty()) fail("no clickable control calls " + operation);
    if (found.size() > 1) {
        std::string paths;
        for (const engine::SceneObject* object : found)
            paths += (paths.empty() ? "" : ", ") + object->path();
        fail(std::to_string(found.size()) + " clickable controls call " + operation + ": " + paths);
    }
    const std::string path = found.front()->path();
    tapAt(scenario, path, *reachableCentre(*found.front()));
}

void press(Scenario& scenario, const CommandArgs& args) {
    const std::string& path = args.text(0);
    scenario.fingers().down(path, touchPoint(scenario, path, "pressable"));
    scenario.runFrame();
}

void release(Scenario& scenario, const CommandArgs& args) {
    scenario.fingers().up(args.text(0));
    scenario.runFrame();
}

// Down at the centre, then DX, DY pixels in even steps, one a frame, over SECONDS (at least
// one step), then up where it ended.
void drag(Scenario& scenario, const CommandArgs& args) {
    const std::string& path = args.text(0);
    const glm::vec2 start = touchPoint(scenario, path, "draggable");
    const glm::vec2 offset{static_cast<float>(args.number(1)), static_cast<float>(args.number(2))};
    const double seconds = args.number(3);
    if (seconds < 0.0) fail("a negative time: " + args.text(3));
    const std::int64_t steps = std::max<std::int64_t>(1, scenario.framesFor(seconds));
    scenario.fingers().down(path, start);
    scenario.runFrame();
    for (std::int64_t step = 1; step <= steps; ++step) {
        const double along = static_cast<double>(step) / static_cast<double>(steps);
        scenario.fingers().move(path, start + offset * static_cast<float>(along));
        scenario.runFrame();
    }
    scenario.fingers().up(path);
    scenario.runFrame();
}

void slide(Scenario& scenario, const CommandArgs& args) {
    const std::string& path = args.text(0);
    auto* slider = scenario.object(path).getComponent<engine::Slider>();
    if (!slider) fail("no Slider on " + path);
    touchPoint(scenario, path, "slidable");
    slider->slide(static_cast<float>(args.number(1)));
    scenario.runFrame();
}

void addPointerCommands(CommandTable& table) {
    table.add("click", "PATH", click);
    table.add("tap", "Class.Operation", tap);
    table.add("press", "PATH", press);
    table.add("release", "PATH", release);
    table.add("drag", "PATH DX DY SECONDS", drag);
    table.add("slide", "PATH VALUE", slide);
}
REGISTER_SCENARIO_COMMANDS(addPointerCommands);

}  // namespace
}  // namespace gravelight
