// The command that walks the player to a point as a player would: a finger dragged on the look
// area turns the player toward it, and the thumb holds the stick forward once it faces it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "app/SceneLookup.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {
namespace {

constexpr double kDefaultWithin = 60.0;
constexpr float kArrived = 0.5f;       // units on the ground plane
constexpr float kFacing = 3.f;         // degrees off the point that still walk straight on
constexpr float kMostTurn = 20.f;      // degrees a frame, so a turn never overshoots far
constexpr float kFingerReach = 250.f;  // pixels from where it pressed before the finger lifts

const engine::ClassInfo& classNamed(const char* name) {
    const engine::ClassInfo* info = engine::Registry::global().find(name);
    if (!info) fail(std::string("unknown behaviour class ") + name);
    return *info;
}

// The look area: the first FixedTouchField in the player's hierarchy, on an active object.
engine::SceneObject* findLookArea(engine::SceneObject& object, const engine::ClassInfo& field) {
    if (!object.activeInHierarchy()) return nullptr;
    if (field.on(object)) return &object;
    for (const auto& child : object.children()) {
        if (engine::SceneObject* found = findLookArea(*child, field)) return found;
    }
    return nullptr;
}

float lookSpeedOf(const engine::SceneObject& player) {
    const engine::ClassInfo& controller = classNamed("PlayerController");
    const engine::Behaviour* owner = controller.on(player);
    if (!owner) fail("no PlayerController on " + player.path());
    const engine::FieldEntry<engine::Behaviour>* entry = controller.field("lookSpeed");
    if (!entry) fail("PlayerController has no setting lookSpeed");
    double speed = 0.0;
    if (!parseNumber(entry->text(*owner), speed) || speed <= 0.0)
        fail("PlayerController.lookSpeed of " + player.path() + " is " + entry->text(*owner));
    return static_cast<float>(speed);
}

// One decimal, without a "-0.0".
std::string tenths(double value) {
    if (std::fabs(value) < 0.05) value = 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The time as a script writes it: "60", "2.5".
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// The signed turn, in degrees, from the player's forward to the point on the ground plane:
// positive to the right, which a finger dragged to the right turns toward.
float turnToward(const engine::Transform& player, glm::vec2 point) {
    const glm::vec3 forward = player.forward();
    const glm::vec2 ahead{forward.x, forward.z};
    const glm::vec2 there = point - glm::vec2{player.position().x, player.position().z};
    if (glm::length(ahead) < 1e-6f || glm::length(there) < 1e-6f) return 0.f;
    const float cross = ahead.y * there.x - ahead.x * there.y;
    return glm::degrees(std::atan2(cross, glm::dot(ahead, there)));
}

float groundDistance(const engine::Transform& player, glm::vec2 point) {
    return glm::length(point - glm::vec2{player.position().x, player.position().z});
}

// `walk-to X Z [within SECONDS]`: each frame either a drag that turns the player toward the
// point or the stick held forward, until the player is within kArrived of it; fails after
// SECONDS of game time with where the player got stuck. The finger and the stick are let go
// at the end, pass or fail.
void walkTo(Scenario& scenario, const CommandArgs& args) {
    const glm::vec2 point{static_cast<float>(args.number(0)), static_cast<float>(args.number(1))};
    const double seconds = args.within(2, kDefaultWithin);
    engine::SceneObject* player = findPlayer(scenario.engine());
    if (!player) fail("no active object tagged Player");
    const float lookSpeed = lookSpeedOf(*player);
    engine::SceneObject* area = findLookArea(*player, classNamed("FixedTouchField"));
    if (!area) fail("no active FixedTouchField under " + player->path());
    const auto* rect = area->getComponent<engine::RectTransform>();
    if (!rect) fail("no RectTransform on " + area->path());
    const glm::vec2 centre = rect->screenRect().center();
    if (engine::UiSystem::current().receiverAt(centre) != area)
        fail("not draggable: " + area->path());

    const std::string finger = area->path();
    engine::InputSystem& input = engine::InputSystem::current();
    auto letGo = [&] {
        if (scenario.fingers().isDown(finger)) scenario.fingers().up(finger);
        input.setAxis("Vertical", 0.f);
    };

    const engine::Transform& body = player->transform();
    const double start = engine::Time::time();
    glm::vec2 held = centre;
    try {
        while (groundDistance(body, point) > kArrived) {
            if (engine::Time::time() - start >= seconds) {
                const glm::vec3 at = body.position();
                const std::string where = "(" + tenths(at.x) + ", " + tenths(at.z) + ")";
                letGo();
                scenario.runFrame();
                fail("walk-to " + args.text(0) + " " + args.text(1) + ": stuck at " + where +
                     " after " + secondsText(seconds) + " s, " +
                     tenths(groundDistance(body, point)) + " units away");
            }
            const float turn = turnToward(body, point);
            if (std::fabs(turn) <= kFacing) {
                input.setAxis("Vertical", 1.f);
            } else {
                input.setAxis("Vertical", 0.f);
                const float step = std::clamp(turn, -kMostTurn, kMostTurn) / lookSpeed;
                if (!scenario.fingers().isDown(finger)) {
                    scenario.fingers().down(finger, centre);
                    held = centre;
                } else if (std::fabs(held.x + step - centre.x) > kFingerReach) {
                    // Lifted and put back, as a thumb at the edge of its reach is.
                    scenario.fingers().up(finger);
                } else {
                    held.x += step;
                    scenario.fingers().move(finger, held);
                }
            }
            scenario.runFrame();
        }
    } catch (...) {
        letGo();
        throw;
    }
    letGo();
    scenario.runFrame();
}

void addWalkCommands(CommandTable& table) {
    table.add("walk-to", "X Z [within SECONDS]", walkTo);
}
REGISTER_SCENARIO_COMMANDS(addWalkCommands);

}  // namespace
}  // namespace gravelight
