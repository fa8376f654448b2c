// The checks: expect active, text, value, pref, log, url, field, position and the rest. Each fails
// with what it found and what the script expected.

#include <glm/geometric.hpp>

#include "app/CommandTable.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "app/ScenarioValues.h"
#include "app/SceneLookup.h"
#include "platform/core/Application.h"
#include "platform/core/FieldCodec.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace gravelight {
namespace {

using engine::formatNumber;

// The lookup shared by the checks that read a component. The caller names the class for the
// message, since T alone gives no text to print; the reference is valid only because fail does not
// return when the component is absent.
template <class T>
T& componentOn(Scenario& scenario, const std::string& path, const char* className) {
    T* component = scenario.object(path).getComponent<T>();
    if (!component) fail("no " + std::string(className) + " on " + path);
    return *component;
}

// Compares by nearlyEqual rather than ==, so a value stored as a float still matches the decimal
// in the script: 0.1 held as a float is not exactly 0.1 as a double. The index says which argument
// holds the expected number, as some commands have a path or key before it and others do not.
void expectNumber(const std::string& what, double actual, const CommandArgs& args,
                  std::size_t index) {
    // Read before the comparison, so a word that is not a number fails as such and not as a
    // mismatch.
    const double expected = args.number(index);
    if (!nearlyEqual(actual, expected))
        fail(what + " is " + formatNumber(actual) + ", expected " + args.text(index));
}

// Text has to match exactly, case and spaces included; the quotes in the message make a stray
// space visible.
void expectText(const std::string& what, const std::string& actual, const std::string& expected) {
    if (actual != expected)
        fail(what + " is " + inQuotes(actual) + ", expected " + inQuotes(expected));
}

// A stored preference: its number for an int or float key (0 for a key never written, as the
// store reads it), its text for a string key.
void expectPref(Scenario& scenario, const CommandArgs& args) {
    const engine::Prefs& prefs = scenario.session().prefs();
    const std::string& key = args.text(0);
    const std::string what = "pref " + key;
    // The stored type decides how the expected word is read, not the look of the word. With 6
    // stored as an int, both "6" and "6.0" match; with "6" stored as a string, only "6" does.
    switch (prefs.typeOf(key)) {
        case engine::PrefsType::Missing:
            // The expected word is still read as a number here, so expecting a name for a key
            // never written fails with "not a number" rather than with a comparison.
            expectNumber(what, 0.0, args, 1);
            break;
        case engine::PrefsType::Int:
            expectNumber(what, prefs.getInt(key), args, 1);
            break;
        case engine::PrefsType::Float:
            expectNumber(what, prefs.getFloat(key), args, 1);
            break;
        case engine::PrefsType::String:
            expectText(what, prefs.getString(key), args.text(1));
            break;
    }
}

void expectField(Scenario& scenario, const CommandArgs& args) {
    const std::string& path = args.text(0);
    // The checks run from the script's wording to the scene: the setting's name is looked up on
    // the class first, then the object by its path, then the behaviour on that object. A misspelt
    // setting is therefore reported even when the path is wrong too.
    const ClassMember field = classMember(args.text(1));
    const engine::FieldEntry<engine::Behaviour>* entry = field.info->field(field.member);
    if (!entry) fail(field.info->name + " has no setting " + field.member);
    const engine::Behaviour* owner = field.info->on(scenario.object(path));
    if (!owner) fail("no " + field.info->name + " on " + path);
    // The field is turned into text by its own entry, so one check serves settings of different
    // types; valuesMatch then compares that text with the script's word.
    const std::string actual = entry->text(*owner);
    if (!valuesMatch(actual, args.text(2)))
        fail(args.text(1) + " of " + path + " is " + inQuotes(actual) + ", expected " +
             inQuotes(args.text(2)));
}

// The colour set on the graphic, or (drawn) the one it is drawn in, dimmed by a control it is on
// that is not interactable.
void expectColor(Scenario& scenario, const CommandArgs& args, bool drawn) {
    const std::string& path = args.text(0);
    const engine::Graphic& graphic = componentOn<engine::Graphic>(scenario, path, "Image or Text");
    const engine::Color c = drawn ? graphic.shownColor() : graphic.color;
    // Widened to doubles and put in the order of the usage, R G B A, so that the loop can pair
    // them with the arguments.
    const double channels[] = {c.r, c.g, c.b, c.a};
    for (std::size_t i = 0; i < 4; ++i) {
        // Argument 0 is the path, so channel i is compared with argument i + 1: green, channel 1,
        // with argument 2. The first channel that differs fails the step, and the message prints
        // all four so the whole colour can be seen.
        if (nearlyEqual(channels[i], args.number(i + 1))) continue;
        fail(std::string(drawn ? "drawn color of " : "color of ") + path + " is " +
             engine::FieldCodec<engine::Color>::text(c) + ", expected " + args.text(1) + " " +
             args.text(2) + " " + args.text(3) + " " + args.text(4));
    }
}

std::string formatPoint(const glm::vec3& point) {
    return formatNumber(point.x) + " " + formatNumber(point.y) + " " + formatNumber(point.z);
}

// Where an object is in the world: within kTolerance of X Y Z, or within the DISTANCE the step
// allows (a body that walked to a wall stops within its skin of it, not at a decimal).
void expectPosition(Scenario& scenario, const CommandArgs& args) {
    const std::string& path = args.text(0);
    const glm::vec3 actual = scenario.object(path).transform().position();
    const glm::vec3 expected(args.number(1), args.number(2), args.number(3));
    // With "within 0.5" at the end, argument 4 is the word "within" and argument 5 the distance,
    // which is why the message below tests has(4) but prints text(5).
    const double reach = args.withinDistance(4, kTolerance);
    // The reach is a straight-line distance, not a limit per axis: being 0.4 off on both x and z
    // is about 0.57 away, which fails "within 0.5".
    if (glm::distance(actual, expected) <= reach) return;
    fail("position of " + path + " is " + formatPoint(actual) + ", expected " +
         formatPoint(expected) + (args.has(4) ? " within " + args.text(5) : ""));
}

void expectActive(Scenario& scenario, const std::string& path, bool active) {
    if (scenario.object(path).activeInHierarchy() == active) return;
    fail(path + (active ? " is inactive, expected active" : " is active, expected inactive"));
}

// Looks for Selectable, while the message for a missing one names the controls a script's author
// would look for, Button or Slider.
void expectInteractable(Scenario& scenario, const std::string& path, bool interactable) {
    const auto& control = componentOn<engine::Selectable>(scenario, path, "Button or Slider");
    if (control.interactable == interactable) return;
    fail(path + (interactable ? " is not interactable, expected interactable"
                              : " is interactable, expected not interactable"));
}

// Nothing is drawn over the element's centre but the element and what lies inside it.
void expectOnTop(Scenario& scenario, const CommandArgs& args) {
    const std::string& path = args.text(0);
    const auto& rect = componentOn<engine::RectTransform>(scenario, path, "RectTransform");
    // Only the centre point is tested, so something covering just a corner of the element does not
    // fail the check.
    const engine::SceneObject* seen =
        engine::UiSystem::current().drawnAt(rect.screenRect().center());
    // Climbs from the object drawn at the point towards the root. Meeting the element on the way
    // means the object is the element or lies inside it, such as a label on a button. When nothing
    // is drawn there the loop does not run and the step fails.
    for (const engine::SceneObject* at = seen; at; at = at->parent()) {
        if (at == &rect.object()) return;
    }
    fail(path + " is under " + (seen ? seen->path() : std::string("nothing drawn")));
}

void expectLog(Scenario& scenario, const CommandArgs& args) {
    // Where a line is looked for depends on earlier steps: as the message says, only what was
    // logged since the last expect log counts, so these checks have to follow the order in which
    // the lines are logged.
    if (!scenario.log().takeLine(args.text(0)))
        fail("no line " + inQuotes(args.text(0)) + " logged since the last expect log");
}

void expectNoLog(Scenario& scenario, const CommandArgs& args) {
    // Asks everLogged instead of taking a line, so an unwanted line is not missed because an
    // expect log has already gone past it.
    if (scenario.log().everLogged(args.text(0))) fail("line " + inQuotes(args.text(0)) + " logged");
}

// The first half of the message for both URL checks; it tells a game that opened nothing from one
// that opened the wrong address.
std::string lastUrl() {
    const std::string& url = engine::Application::lastOpenedURL();
    return url.empty() ? "no URL opened" : "last URL opened is " + inQuotes(url);
}

// The usage given with each name fixes how many arguments a handler receives, so the indexes a
// handler reads must agree with it: "PATH VALUE" allows args.text(0) and args.text(1), no more.
// Functions that already take a scenario and the arguments are passed as they are; lambdas wrap
// those that need a flag or a component first.
void addExpectCommands(CommandTable& table) {
    table.add("expect active", "PATH", [](Scenario& scenario, const CommandArgs& args) {
        expectActive(scenario, args.text(0), true);
    });
    table.add("expect inactive", "PATH", [](Scenario& scenario, const CommandArgs& args) {
        expectActive(scenario, args.text(0), false);
    });
    table.add("expect interactable", "PATH", [](Scenario& scenario, const CommandArgs& args) {
        expectInteractable(scenario, args.text(0), true);
    });
    table.add("expect not-interactable", "PATH", [](Scenario& scenario, const CommandArgs& args) {
        expectInteractable(scenario, args.text(0), false);
    });
    table.add("expect on-top", "PATH", expectOnTop);
    table.add("expect text", "PATH TEXT", [](Scenario& scenario, const CommandArgs& args) {
        const auto& text = componentOn<engine::Text>(scenario, args.text(0), "Text");
        expectText("text of " + args.text(0), text.text, args.text(1));
    });
    table.add("expect value", "PATH VALUE", [](Scenario& scenario, const CommandArgs& args) {
        const auto& slider = componentOn<engine::Slider>(scenario, args.text(0), "Slider");
        expectNumber("value of " + args.text(0), slider.value(), args, 1);
    });
    table.add("expect fill", "PATH VALUE", [](Scenario& scenario, const CommandArgs& args) {
        const auto& image = componentOn<engine::Image>(scenario, args.text(0), "Image");
        expectNumber("fill of " + args.text(0), image.fillAmount(), args, 1);
    });
    // An image without a sprite shows "none".
    table.add("expect sprite", "PATH NAME", [](Scenario& scenario, const CommandArgs& args) {
        const auto& image = componentOn<engine::Image>(scenario, args.text(0), "Image");
        expectText("sprite of " + args.text(0), image.sprite ? image.sprite->name : "none",
                   args.text(1));
    });
    table.add("expect color", "PATH R G B A", [](Scenario& scenario, const CommandArgs& args) {
        expectColor(scenario, args, false);
    });
    table.add(
        "expect drawn-color", "PATH R G B A",
        [](Scenario& scenario, const CommandArgs& args) { expectColor(scenario, args, true); });
    table.add("expect pref", "KEY VALUE", expectPref);
    table.add("expect scene", "NAME", [](Scenario& scenario, const CommandArgs& args) {
        expectText("scene", scenario.engine().activeSceneName(), args.text(0));
    });
    table.add("expect timescale", "VALUE", [](Scenario& scenario, const CommandArgs& args) {
        // This usage has no path, so the expected number is argument 0.
        expectNumber("timescale", scenario.engine().clock().timeScale, args, 0);
    });
    table.add("expect log", "LINE", expectLog);
    table.add("expect no-log", "LINE", expectNoLog);
    table.add("expect url", "URL", [](Scenario&, const CommandArgs& args) {
        if (engine::Application::lastOpenedURL() != args.text(0))
            fail(lastUrl() + ", expected " + inQuotes(args.text(0)));
    });
    table.add("expect url-contains", "TEXT", [](Scenario&, const CommandArgs& args) {
        const std::string& url = engine::Application::lastOpenedURL();
        // The empty case is tested by itself because find reports an empty TEXT at position 0 even
        // in an empty string, which would pass with no URL opened.
        if (url.empty() || url.find(args.text(0)) == std::string::npos)
            fail(lastUrl() + ", expected one containing " + inQuotes(args.text(0)));
    });
    table.add("expect field", "PATH Class.field VALUE", expectField);
    table.add("expect position", "PATH X Y Z [within DISTANCE]", expectPosition);
    // The game has asked to quit: no frame is run after it.
    table.add("expect quit", "", [](Scenario& scenario, const CommandArgs&) {
        if (!scenario.session().hasQuit()) fail("the game has not quit");
    });
}
// The functions above are local to this file, so the table reaches them only through this
// registration.
REGISTER_SCENARIO_COMMANDS(addExpectCommands);

}  // namespace
}  // namespace gravelight
