#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandArgs.h"

namespace gravelight {

class Scenario;

// One command of the scenario language. Its name is one word ("click") or two ("expect text",
// "key down"); its usage lists its arguments, optional ones in brackets, and is what the runner
// checks a step's word count against before the game starts:
//   "PATH X Y Z [YAW]"   "PATH [within SECONDS]"
struct ScenarioCommand {
    using Handler = std::function<void(Scenario&, const CommandArgs&)>;

    std::string name;
    std::string usage;
    Handler run;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
};

// The commands by name. Every command, built in or added by a later part of the game, comes in
// through add(), called from a function registered with REGISTER_SCENARIO_COMMANDS beside the
// commands it adds:
//   void addAdsCommands(CommandTable& table) {
//       table.add("ads fill", "FORMAT", [](Scenario& scenario, const CommandArgs& args) { ... });
//   }
//   REGISTER_SCENARIO_COMMANDS(addAdsCommands);
class CommandTable {
public:
    using Registrar = void (*)(CommandTable&);

    // Throws std::logic_error for a name taken twice: two parts of the game fighting over a
    // command is a programming fault, found on the first run.
    void add(std::string name, std::string usage, ScenarioCommand::Handler run);

    // The command a step's words name, with the number of words its name took; on no match,
    // empty with the reason in `error`.
    const ScenarioCommand* match(const std::vector<std::string>& words, std::size_t& nameWords,
                                 std::string& error) const;
    // "usage: drag PATH DX DY SECONDS" when the argument count does not fit, else empty.
    static std::string checkArity(const ScenarioCommand& command, std::size_t argumentCount);

    const ScenarioCommand* find(std::string_view name) const;

    // Every registered command; built once, on first use.
    static const CommandTable& standard();
    static bool addRegistrar(Registrar registrar);

private:
    std::map<std::string, ScenarioCommand, std::less<>> commands_;
};

}  // namespace gravelight

#define REGISTER_SCENARIO_COMMANDS(function)                     \
    [[maybe_unused]] static const bool registered##function##_ = \
        ::gravelight::CommandTable::addRegistrar(&function)
