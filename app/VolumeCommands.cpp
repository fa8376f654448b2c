// The command that puts the player in a trigger volume by its tag, for the steps of a mission
// where walking there would only repeat what other steps have shown.

#include <string>
#include <vector>

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "app/SceneLookup.h"
#include "platform/physics/Collider.h"

namespace gravelight {
namespace {

// The trigger volumes tagged `tag` taking part in the physics now, in scene order; the player's
// own colliders are not volumes it can walk into.
void collectVolumes(const engine::SceneObject& object, const std::string& tag,
                    const engine::SceneObject& player, std::vector<engine::Collider*>& found) {
    if (&object == &player || !object.activeInHierarchy()) return;
    if (object.compareTag(tag)) {
        for (engine::Collider* collider : object.getComponents<engine::Collider>()) {
            if (collider->isTrigger() && collider->enabled()) {
                found.push_back(collider);
                break;
            }
        }
    }
    for (const auto& child : object.children())
        collectVolumes(*child, tag, player, found);
}

// `enter TAG [N]`: the player is moved to the centre of the Nth such volume (the first by
// default). The move is a teleport: the next physics step finds the player inside and sends
// the entry, and the exit from where it stood, as walking in would.
void enter(Scenario& scenario, const CommandArgs& args) {
    const std::string& tag = args.text(0);
    const int number = args.has(1) ? args.count(1) : 1;
    if (number < 1) fail("volumes are counted from 1: " + args.text(1));
    engine::SceneObject* player = findPlayer(scenario.engine());
    if (!player) fail("no active object tagged Player");
    std::vector<engine::Collider*> volumes;
    for (engine::SceneObject* root : scenario.engine().roots()) {
        if (!root->isDestroyed()) collectVolumes(*root, tag, *player, volumes);
    }
    if (volumes.empty()) fail("no active trigger volume tagged " + tag);
    if (static_cast<std::size_t>(number) > volumes.size())
        fail("no trigger volume " + std::to_string(number) + " tagged " + tag + " (" +
             std::to_string(volumes.size()) + " active)");
    const engine::Collider& volume = *volumes[static_cast<std::size_t>(number) - 1];
    player->transform().setPosition(volume.transform().transformPoint(volume.center()));
}

void addVolumeCommands(CommandTable& table) {
    table.add("enter", "TAG [N]", enter);
}
REGISTER_SCENARIO_COMMANDS(addVolumeCommands);

}  // namespace
}  // namespace gravelight
