/*
 * Collects the scenario commands and finds the one a step names. Registration functions are queued
 * first through addRegistrar(); the first call of standard() runs them all on one table, which
 * stays fixed from then on. A step's words then go to match() for the command, and checkArity()
 * compares the number of words left with the limits add() worked out from the usage text.
 */
#include "app/CommandTable.h"

#include <sstream>
#include <stdexcept>

namespace gravelight {
namespace {

// A static inside a function is created on first call, so the list exists even when another file's
// static initialiser registers before this file's own statics are set up.
std::vector<CommandTable::Registrar>& registrars() {
    static std::vector<CommandTable::Registrar> list;
    return list;
}

// Words outside brackets are required; every word inside "[...]" is optional.
void countArguments(const std::string& usage, std::size_t& required, std::size_t& optional) {
    std::istringstream words(usage);
    std::string word;
    bool inBrackets = false;
    while (words >> word) {
        // The bracket opens before the word is counted and closes after it, so both end words
        // count as optional: "PATH [within SECONDS]" gives 1 required and 2 optional, hence 1 to 3
        // arguments.
        if (word.front() == '[') inBrackets = true;
        ++(inBrackets ? optional : required);
        if (word.back() == ']') inBrackets = false;
    }
}

}  // namespace

void CommandTable::add(std::string name, std::string usage, ScenarioCommand::Handler run) {
    if (commands_.count(name)) throw std::logic_error("scenario command added twice: " + name);
    // The name is copied here because it is still needed as the map key below.
    ScenarioCommand command{name, std::move(usage), std::move(run)};
    std::size_t optional = 0;
    countArguments(command.usage, command.minArgs, optional);
    command.maxArgs = command.minArgs + optional;
    commands_.emplace(std::move(name), std::move(command));
}

const ScenarioCommand* CommandTable::find(std::string_view name) const {
    auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : &found->second;
}

// Needs at least one word, as words[0] is read unchecked.
const ScenarioCommand* CommandTable::match(const std::vector<std::string>& words,
                                           std::size_t& nameWords, std::string& error) const {
    // The two-word name is tried first, so a longer name wins over a one-word command with the
    // same first word.
    if (words.size() >= 2) {
        if (const ScenarioCommand* command = find(words[0] + " " + words[1])) {
            nameWords = 2;
            return command;
        }
    }
    if (const ScenarioCommand* command = find(words[0])) {
        nameWords = 1;
        return command;
    }
    // A family of two-word commands ("expect text", "expect value"): name its members.
    std::string family;
    for (const auto& [name, command] : commands_) {
        if (name.starts_with(words[0] + " ")) family += (family.empty() ? "" : ", ") + name;
    }
    if (family.empty()) {
        error = "unknown command \"" + words[0] + "\"";
    } else if (words.size() < 2) {
        error = words[0] + " needs one of: " + family;
    } else {
        error = "unknown command \"" + words[0] + " " + words[1] + "\" (there are " + family + ")";
    }
    return nullptr;
}

std::string CommandTable::checkArity(const ScenarioCommand& command, std::size_t argumentCount) {
    if (argumentCount >= command.minArgs && argumentCount <= command.maxArgs) return {};
    return "usage: " + command.name + (command.usage.empty() ? "" : " " + command.usage);
}

bool CommandTable::addRegistrar(Registrar registrar) {
    registrars().push_back(registrar);
    return true;
}

const CommandTable& CommandTable::standard() {
    static const CommandTable table = [] {
        CommandTable built;
        for (Registrar registrar : registrars())
            registrar(built);
        return built;
    }();
    return table;
}

}  // namespace gravelight
