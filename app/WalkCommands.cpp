// The commands that move the player as a player would: a finger dragged on the look area turns
// the player toward a point, and for a walk the thumb holds the stick forward once it faces it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "app/SceneLookup.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "player/FixedTouchField.h"
#include "player/PlayerController.h"

namespace gravelight {
namespace {

using firstPerson::PlayerController;

constexpr double kDefaultWithin = 60.0;
constexpr double kDefaultFaceWithin = 5.0;
constexpr float kArrived = 0.5f;   // units on the ground plane
constexpr float kFacing = 3.f;     // degrees off the point that still walk straight on
constexpr float kMostTurn = 20.f;  // degrees a frame, so a turn never overshoots far

// The player's parts the walk drives are found by their types, not by names in strings: a
// class or setting renamed fails the build here, not a script at its first walk.
template <class T>
std::string classNameOf() {
    const engine::ClassInfo* info = engine::Registry::global().find(typeid(T));
    return info ? info->name : "an unregistered class";
}

// The look area: the first FixedTouchField in the player's hierarchy, on an active object.
engine::SceneObject* findLookArea(engine::SceneObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.getComponent<FixedTouchField>()) return &object;
    for (const auto& child : object.children()) {
        if (engine::SceneObject* found = findLookArea(*child)) return found;
    }
    return nullptr;
}

// The turn of one pixel of the finger's travel, as the player's controller turns it.
float degreesPerPixelOf(const engine::SceneObject& player) {
    const auto* controller = player.getComponent<PlayerController>();
    if (!controller) fail("no " + classNameOf<PlayerController>() + " on " + player.path());
    if (!(controller->lookSpeed > 0.f))
        fail(classNameOf<PlayerController>() + ".lookSpeed of " + player.path() + " is " +
             engine::FieldCodec<float>::text(controller->lookSpeed));
    return controller->degreesPerPixel();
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

// A finger on the player's look area that turns the player toward a point a step a frame, and
// the stick, both let go when the command ends, pass or fail.
class Walker {
public:
    explicit Walker(Scenario& scenario) : scenario_(scenario) {
        player_ = findPlayer(scenario.engine());
        if (!player_) fail("no active object tagged Player");
        degreesPerPixel_ = degreesPerPixelOf(*player_);
        engine::SceneObject* area = findLookArea(*player_);
        if (!area)
            fail("no active " + classNameOf<FixedTouchField>() + " under " + player_->path());
        const auto* rect = area->getComponent<engine::RectTransform>();
        if (!rect) fail("no RectTransform on " + area->path());
        centre_ = rect->screenRect().center();
        // From the area's middle to its edge, before the finger lifts and presses again.
        reach_ = rect->screenRect().size().x / 2.f;
        if (engine::UiSystem::current().receiverAt(centre_) != area)
            fail("not draggable: " + area->path());
        finger_ = area->path();
    }

    const engine::Transform& body() const { return player_->transform(); }

    // This frame's input: the stick forward when facing the point and `walking`, else a drag
    // toward it. False once the player faces it.
    bool steer(glm::vec2 point, bool walking) {
        engine::InputSystem& input = engine::InputSystem::current();
        const float turn = turnToward(body(), point);
        if (std::fabs(turn) <= kFacing) {
            input.setAxis("Vertical", walking ? 1.f : 0.f);
            return false;
        }
        input.setAxis("Vertical", 0.f);
        const float step = std::clamp(turn, -kMostTurn, kMostTurn) / degreesPerPixel_;
        if (!scenario_.fingers().isDown(finger_)) {
            scenario_.fingers().down(finger_, centre_);
            held_ = centre_;
        } else if (std::fabs(held_.x + step - centre_.x) > reach_) {
            // Lifted and put back, as a thumb at the edge of its reach is.
            scenario_.fingers().up(finger_);
        } else {
            held_.x += step;
            scenario_.fingers().move(finger_, held_);
        }
        return true;
    }

    void letGo() {
        if (scenario_.fingers().isDown(finger_)) scenario_.fingers().up(finger_);
        engine::InputSystem::current().setAxis("Vertical", 0.f);
    }

    [[noreturn]] void stuck(const std::string& what, double seconds, glm::vec2 point) {
        const glm::vec3 at = body().position();
        const std::string where = "(" + tenths(at.x) + ", " + tenths(at.z) + ")";
        letGo();
        scenario_.runFrame();
        fail(what + ": stuck at " + where + " after " + secondsText(seconds) + " s, " +
             tenths(groundDistance(body(), point)) + " units away");
    }

private:
    Scenario& scenario_;
    engine::SceneObject* player_ = nullptr;
    float degreesPerPixel_ = 1.f;
    float reach_ = 0.f;
    glm::vec2 centre_{0.f};
    glm::vec2 held_{0.f};
    std::string finger_;
};

// Runs the steps of one command until `done`, failing after SECONDS of game time; the finger
// and the stick are let go at the end, pass or fail.
template <typename Step, typename Done>
void steerUntil(Scenario& scenario, Walker& walker, double seconds, const std::string& what,
                glm::vec2 point, Step step, Done done) {
    const double start = engine::Time::time();
    try {
        while (!done()) {
            if (engine::Time::time() - start >= seconds) walker.stuck(what, seconds, point);
            step();
            scenario.runFrame();
        }
    } catch (...) {
        walker.letGo();
        throw;
    }
    walker.letGo();
    scenario.runFrame();
}

// Where a walk or a turn goes: a point "X Z" on the ground, or the object at a PATH
// ("/Missions/Mission 1/Shed/Cupboard", "@Interacter.interactionButton") where it stands when
// the step starts. An inactive object is refused: it is most often one of another chapter that
// stands at the same place, which a script would walk to and pass for the wrong reason. `next`
// is the first word after it.
struct Target {
    glm::vec2 point{0.f};
    std::string text;
    std::size_t next = 0;
};

Target targetOf(Scenario& scenario, const CommandArgs& args) {
    const std::string& first = args.text(0);
    if (first.starts_with('/') || first.starts_with('@')) {
        const engine::SceneObject& object = scenario.object(first);
        if (!object.activeInHierarchy()) fail("not active: " + first);
        const glm::vec3 at = object.transform().position();
        return {{at.x, at.z}, first, 1};
    }
    if (!args.has(1)) fail("expected X Z or a PATH, got " + first);
    const glm::vec2 point{static_cast<float>(args.number(0)), static_cast<float>(args.number(1))};
    return {point, first + " " + args.text(1), 2};
}

// The optional "within SECONDS" after the target, and nothing more.
double withinAfter(const Target& target, const CommandArgs& args, double fallback) {
    if (args.size() > target.next + 2) fail("unexpected " + args.text(target.next + 2));
    return args.within(target.next, fallback);
}

// `walk-to X Z|PATH [within SECONDS]`: each frame either a drag that turns the player toward the
// point or the stick held forward, until the player is within kArrived of it; fails after
// SECONDS of game time with where the player got stuck.
void walkTo(Scenario& scenario, const CommandArgs& args) {
    const Target target = targetOf(scenario, args);
    const double seconds = withinAfter(target, args, kDefaultWithin);
    const glm::vec2 point = target.point;
    Walker walker(scenario);
    steerUntil(
        scenario, walker, seconds, "walk-to " + target.text, point,
        [&] { walker.steer(point, true); },
        [&] { return groundDistance(walker.body(), point) <= kArrived; });
}

// `face X Z|PATH [within SECONDS]`: drags on the look area until the player faces the point (an
// enemy to shoot, a door), without walking; fails after SECONDS (default 5).
void face(Scenario& scenario, const CommandArgs& args) {
    const Target target = targetOf(scenario, args);
    const double seconds = withinAfter(target, args, kDefaultFaceWithin);
    const glm::vec2 point = target.point;
    Walker walker(scenario);
    bool turning = true;
    steerUntil(
        scenario, walker, seconds, "face " + target.text, point,
        [&] { turning = walker.steer(point, false); }, [&] { return !turning; });
}

// The usage counts words: a PATH is one, a point two.
void addWalkCommands(CommandTable& table) {
    table.add("walk-to", "X|PATH [Z] [within SECONDS]", walkTo);
    table.add("face", "X|PATH [Z] [within SECONDS]", face);
}
REGISTER_SCENARIO_COMMANDS(addWalkCommands);

}  // namespace
}  // namespace gravelight
