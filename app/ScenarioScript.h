#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gravelight {

// One line of a scenario that holds a command: its line number in the script played and its
// words, with the quotes and escapes of quoted words already taken off. A step that came from an
// included file has the include's line as its `line` and its place in that file as `origin`
// ("boot.scn line 2"; "a.scn line 4: b.scn line 1" through two includes), so a failure inside it
// names both.
struct ScenarioStep {
    int line = 0;
    std::vector<std::string> words;
    std::string origin;
};

// A scenario script: one command a line, "#" starts a comment (outside quotes), and a word with
// spaces goes in double quotes, inside which \" and \\ stand for " and \. Lines end in "\n",
// "\r\n" or "\r"; a UTF-8 byte-order mark at the start is skipped.
//   click /Canvas/Menu/StartButton   # the start button
//   wait-for text @GameManager.meassage "Find the \"key\"" within 5
// `include FILE` plays the steps of another script in its place, FILE taken relative to the
// including script's folder:
//   include steps/to_menu.scn
class ScenarioScript {
public:
    // The most a script file may hold: a script is a page of text, and a file without end
    // (/dev/zero, a pipe left open) must not be read into memory.
    static constexpr std::size_t kMaxBytes = 1 << 20;
    // The most a script may hold with everything it includes, counted as the includes are read:
    // a file that includes the next twice doubles at every level, and a few levels of it would
    // take minutes and gigabytes before the first frame. Every file counts toward kMaxBytes each
    // time it is included; kMaxSteps is what one full-sized file holds at four bytes a line.
    static constexpr std::size_t kMaxSteps = kMaxBytes / 4;

    // Returns the script, or empty with "line N: REASON" in `error`. Included files are taken
    // relative to `folder`.
    static std::optional<ScenarioScript> parse(std::string_view text, std::string& error,
                                               const std::filesystem::path& folder = {});
    // As parse, for a file; an unreadable or oversized file is an error too.
    static std::optional<ScenarioScript> load(const std::filesystem::path& file,
                                              std::string& error);

    const std::vector<ScenarioStep>& steps() const { return steps_; }

private:
    class Reader;
    static std::optional<ScenarioScript> read(std::string_view text, std::string& error,
                                              const std::filesystem::path& folder,
                                              const std::filesystem::path& file);

    std::vector<ScenarioStep> steps_;
};

}  // namespace gravelight
