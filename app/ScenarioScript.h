#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gravelight {

// One line of a scenario that holds a command: its line number in the file and its words, with
// the quotes and escapes of quoted words already taken off.
struct ScenarioStep {
    int line = 0;
    std::vector<std::string> words;
};

// A scenario script: one command a line, "#" starts a comment (outside quotes), and a word with
// spaces goes in double quotes, inside which \" and \\ stand for " and \.
//   click /Canvas/Menu/StartButton   # the start button
//   wait-for text @GameManager.meassage "Find the \"key\"" within 5
class ScenarioScript {
public:
    // Returns the script, or empty with "line N: REASON" in `error`.
    static std::optional<ScenarioScript> parse(std::string_view text, std::string& error);
    // As parse, for a file; an unreadable file is an error too.
    static std::optional<ScenarioScript> load(const std::filesystem::path& file,
                                              std::string& error);

    const std::vector<ScenarioStep>& steps() const { return steps_; }

private:
    std::vector<ScenarioStep> steps_;
};

}  // namespace gravelight
