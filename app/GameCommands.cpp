// The commands that act on the game directly rather than through a finger: the store a run
// starts on, the application's state, the teleport cheat, calling an operation, writing a
// setting, the screenshot and quitting.

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/CommandTable.h"
#include "app/DataFolderFiles.h"
#include "app/GameSession.h"
#include "app/Scenario.h"
#include "app/ScenarioFailure.h"
#include "app/SceneLookup.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/prefs/Prefs.h"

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
    operation->call(liveBehaviour(scenario.engine(), *target.info), *value);
}

// What a setting written by a step points at: objects of the running game, by path, and the
// assets, as a scene file's settings find theirs.
class RunningGameContext final : public engine::DecodeContext {
public:
    explicit RunningGameContext(const engine::Engine& engine) : engine_(engine) {}

    engine::SceneObject& object(std::string_view path) override {
        if (!path.starts_with('/'))
            throw engine::DecodeError(
                "", "object path \"" + std::string(path) + "\" must start with /");
        engine::SceneObject* found = engine_.find(path);
        if (!found)
            throw engine::DecodeError("", "no object at path \"" + std::string(path) + "\"");
        return *found;
    }
    const engine::Asset& asset(std::type_index type, std::string_view name) override {
        std::string error;
        const engine::Asset* found = engine::Assets::current().find(type, name, &error);
        if (!found) throw engine::DecodeError("", error);
        return *found;
    }

private:
    const engine::Engine& engine_;
};

// A setting's value as a step writes it: JSON as in a scene file (12, 0.5, true, [1, 2, 3],
// "/Canvas/Door"), numbers split by spaces as `expect field` shows a vector ("1 2 3"), and any
// other word as a string, so a name needs no inner quotes.
engine::Json settingValue(const std::string& word) {
    engine::Json value = engine::Json::parse(word, nullptr, false);
    if (!value.is_discarded()) return value;
    std::vector<double> numbers;
    std::size_t at = 0;
    while (at < word.size()) {
        const std::size_t end = std::min(word.find(' ', at), word.size());
        double number = 0.0;
        if (!parseNumber(word.substr(at, end - at), number)) return word;
        numbers.push_back(number);
        at = word.find_first_not_of(' ', end);
        if (at == std::string::npos) break;
    }
    return numbers.empty() ? engine::Json(word) : engine::Json(numbers);
}

// `set`: what a scene file's setting does, on the behaviour `call` would reach, with the
// same messages: "/Missions/Mission 2: TimerManager.timeRemaining: expected a number, got a
// string \"soon\"".
void writeSetting(Scenario& scenario, const CommandArgs& args) {
    const ClassMember target = classMember(args.text(0));
    engine::Behaviour& owner = liveBehaviour(scenario.engine(), *target.info);
    const std::string where = owner.object().path() + ": " + args.text(0);
    const engine::FieldEntry<engine::Behaviour>* field = target.info->field(target.member);
    if (!field) fail(where + ": unknown setting");
    RunningGameContext context(scenario.engine());
    try {
        field->decode(owner, settingValue(args.text(1)), context);
    } catch (const engine::DecodeError& error) {
        fail(where + error.where + ": " + error.what());
    }
}

bool parseWholeNumber(const std::string& word, int& out) {
    auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), out);
    return error == std::errc() && stop == word.data() + word.size();
}

// `given pref`: the store is typed, so the value goes in as it is written: a whole number as an
// int ("LevelLocked" 6), another number as a float ("Music" 0.5, or 1.0 for full volume), any
// other word as a string. The store is flushed, as a run before this one would have left it.
void givePref(Scenario& scenario, const CommandArgs& args) {
    engine::Prefs& prefs = scenario.session().prefs();
    const std::string& key = args.text(0);
    const std::string& word = args.text(1);
    int whole = 0;
    double number = 0.0;
    if (parseWholeNumber(word, whole)) {
        prefs.setInt(key, whole);
    } else if (parseNumber(word, number)) {
        prefs.setFloat(key, static_cast<float>(number));
    } else {
        prefs.setString(key, word);
    }
    prefs.flush();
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
    // Before the game starts; only at the top of a script.
    table.add("given pref", "KEY VALUE", givePref);
    table.add("app background", "",
              [](Scenario&, const CommandArgs&) { engine::Application::setPaused(true); });
    table.add("app foreground", "",
              [](Scenario&, const CommandArgs&) { engine::Application::setPaused(false); });
    table.add("teleport", "PATH X Y Z [YAW]", teleport);
    table.add("call", "Class.Operation [ARG]", callOperation);
    table.add("set", "Class.field VALUE", writeSetting);
    table.add("screenshot", "FILE", [](Scenario& scenario, const CommandArgs& args) {
        std::string error;
        // The launch checks --screenshot against the data folder; a script's file comes here.
        const std::filesystem::path dataDir = GameSession::dataDirFor(scenario.session().options());
        if (!checkOutputFile("screenshot", args.text(0), dataDir, error)) fail(error);
        if (!scenario.session().takeScreenshot(args.text(0), error)) fail("screenshot: " + error);
    });
    table.add("quit", "",
              [](Scenario& scenario, const CommandArgs&) { scenario.session().quit(); });
}
REGISTER_SCENARIO_COMMANDS(addGameCommands);

}  // namespace
}  // namespace gravelight
