// The commands that let the game run: wait, frames and the wait-for family.

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "app/ScenarioValues.h"
#include "platform/ui/Text.h"

namespace gravelight {
namespace {

// How long a wait-for waits without "within SECONDS", in real (unscaled) seconds, so a paused
// game does not stretch it.
constexpr double kDefaultWithin = 30.0;

std::string textOf(const Scenario& scenario, const std::string& path) {
    const engine::Text* text = scenario.object(path).getComponent<engine::Text>();
    if (!text) fail("no Text on " + path);
    return text->text;
}

void waitForActive(Scenario& scenario, const CommandArgs& args, bool active) {
    const std::string& path = args.text(0);
    std::string whyNot;
    scenario.runUntil(
        [&] {
            const engine::SceneObject* object = scenario.objectIfThere(path, whyNot);
            if (object) whyNot = path + (active ? " is not active" : " is still active");
            return object && object->activeInHierarchy() == active;
        },
        args.within(1, kDefaultWithin), [&] { return whyNot; });
}

// Returns once the scene has run its first frame, so the next step finds it started, as the
// player first sees it.
void waitForScene(Scenario& scenario, const CommandArgs& args) {
    const std::string& name = args.text(0);
    const engine::Engine& engine = scenario.engine();
    scenario.runUntil(
        [&] { return engine.activeSceneName() == name && scenario.session().sceneHasRunAFrame(); },
        args.within(1, kDefaultWithin),
        [&] {
            if (engine.activeSceneName() == name) return inQuotes(name) + " has run no frame";
            return "scene is " + inQuotes(engine.activeSceneName()) + ", not " + inQuotes(name);
        });
}

void addWaitCommands(CommandTable& table) {
    table.add("wait", "SECONDS", [](Scenario& scenario, const CommandArgs& args) {
        const double seconds = args.number(0);
        if (seconds < 0.0) fail("a negative time: " + args.text(0));
        scenario.runFor(seconds);
    });
    table.add("frames", "N", [](Scenario& scenario, const CommandArgs& args) {
        scenario.runFrames(args.count(0));
    });

    // An object that is not there (yet, or any more) is neither active nor inactive: the wait
    // goes on, so it can outlast the scene load that brings the object or takes it away.
    table.add(
        "wait-for active", "PATH [within SECONDS]",
        [](Scenario& scenario, const CommandArgs& args) { waitForActive(scenario, args, true); });
    table.add(
        "wait-for inactive", "PATH [within SECONDS]",
        [](Scenario& scenario, const CommandArgs& args) { waitForActive(scenario, args, false); });
    table.add("wait-for scene", "NAME [within SECONDS]", waitForScene);
    table.add("wait-for text", "PATH TEXT [within SECONDS]",
              [](Scenario& scenario, const CommandArgs& args) {
                  const std::string& path = args.text(0);
                  const std::string& wanted = args.text(1);
                  scenario.runUntil([&] { return textOf(scenario, path) == wanted; },
                                    args.within(2, kDefaultWithin),
                                    [&] {
                                        return "text of " + path + " is " +
                                               inQuotes(textOf(scenario, path)) + ", not " +
                                               inQuotes(wanted);
                                    });
              });
    table.add("wait-for log", "LINE [within SECONDS]",
              [](Scenario& scenario, const CommandArgs& args) {
                  const std::string& line = args.text(0);
                  scenario.runUntil([&] { return scenario.log().hasLineSinceLastTaken(line); },
                                    args.within(1, kDefaultWithin),
                                    [&] { return "no line " + inQuotes(line) + " logged"; });
              });
}
REGISTER_SCENARIO_COMMANDS(addWaitCommands);

}  // namespace
}  // namespace gravelight
