/*
 * Turns script text into a flat list of steps, with includes already expanded in place. Both
 * parse() and load() go through read(), which hands the text to a Reader; its parse() cuts the
 * text into lines, splits each into words, and for an include line calls include(), which reads
 * that file and calls parse() again. The nested calls share one chain of open files and running
 * totals of bytes and steps, so nested files add to the same totals. The first error ends the
 * reading, and each level puts its own place in front of the message on the way out.
 */
#include "app/ScenarioScript.h"

#include <algorithm>
#include <cctype>

#include "platform/core/FileRead.h"

namespace gravelight {
namespace {

bool isSpace(char c) {
    // isspace is undefined for negative values other than EOF, which a plain char holding a UTF-8
    // byte may have.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Splits one line into words; returns false with the reason in `error`.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    std::size_t at = 0;
    while (at < line.size()) {
        if (isSpace(line[at])) {
            ++at;
            continue;
        }
        if (line[at] == '#') break;
        std::string word;
        if (line[at] != '"') {
            // A # ends the word as well as the line: a#b gives the word a, and the outer loop then
            // stops at the #.
            while (at < line.size() && !isSpace(line[at]) && line[at] != '#' && line[at] != '"')
                word += line[at++];
            if (at < line.size() && line[at] == '"') {
                error = "a quote inside a word (quote the whole word)";
                return false;
            }
            words.push_back(std::move(word));
            continue;
        }
        ++at;  // the opening quote
        bool closed = false;
        while (at < line.size()) {
            const char c = line[at++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word += c;
                continue;
            }
            // A backslash that ends the line has nothing after it to escape and falls through to
            // the error.
            if (at < line.size() && (line[at] == '"' || line[at] == '\\')) {
                word += line[at++];
                continue;
            }
            error = "unknown escape in a quoted word (only \\\" and \\\\ are escapes)";
            return false;
        }
        if (!closed) {
            error = "unterminated quote";
            return false;
        }
        // Refuses "a"b and "a""b", which could be read as one word or two; "a"#note passes, as a
        // comment may follow directly.
        if (at < line.size() && !isSpace(line[at]) && line[at] != '#') {
            error = "text right after a closing quote";
            return false;
        }
        // Pushed even when empty, so "" counts as an argument.
        words.push_back(std::move(word));
    }
    return true;
}

// A line ends in "\n", "\r\n" or a lone "\r" (old Mac editors); returns the line and moves past it.
std::string_view nextLine(std::string_view& text) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
        text = {};
    } else {
        // Taken as one line end, since counting \r and \n apart would add an empty line and shift
        // the line numbers after it.
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return line;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text of a script file, read no further than its size limit.
bool readScript(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::string reason;
    switch (engine::readRegularFile(file, ScenarioScript::kMaxBytes, text, reason)) {
        case engine::FileFault::None:
            return true;
        case engine::FileFault::TooLarge:
            error = "scenario " + file.string() + " is larger than " +
                    std::to_string(ScenarioScript::kMaxBytes) +
                    " bytes, the most a script may hold";
            return false;
        case engine::FileFault::NotRegular:
            error = "cannot read scenario " + file.string() + ": " + reason;
            return false;
        default:
            error = "cannot read scenario " + file.string();
            return false;
    }
}

}  // namespace

// Reads a script and the scripts it includes, keeping the chain of files being read so an
// include cycle is refused instead of recursing without end.
class ScenarioScript::Reader {
public:
    // `file`: the script being read, when it is a file, so it cannot include itself.
    explicit Reader(const std::filesystem::path& file) {
        if (!file.empty()) chain_.push_back(identityOf(file));
    }

    bool parse(std::string_view text, const std::filesystem::path& folder,
               std::vector<ScenarioStep>& steps, std::string& error) {
        bytesRead_ += text.size();
        if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
        int lineNumber = 0;
        while (!text.empty()) {
            ++lineNumber;
            ScenarioStep step{lineNumber, {}, {}};
            std::string reason;
            // The order matters: the words must be split before the first one is looked at, and an
            // include line is replaced by its steps without counting as one itself. The included
            // steps were counted by the nested parse().
            if (!splitWords(nextLine(text), step.words, reason) ||
                (isInclude(step) && !include(step, folder, steps, reason)) ||
                (isCommand(step) && !countStep(reason))) {
                error = "line " + std::to_string(lineNumber) + ": " + reason;
                return false;
            }
            if (isCommand(step)) steps.push_back(std::move(step));
        }
        return true;
    }

private:
    static std::filesystem::path identityOf(const std::filesystem::path& file) {
        // The error_code form reports file system errors without throwing, and resolving dots and
        // links lets two spellings of one file, such as a.scn and x/../a.scn, compare equal.
        std::error_code ignored;
        return std::filesystem::weakly_canonical(file, ignored);
    }

    static bool isInclude(const ScenarioStep& step) {
        return !step.words.empty() && step.words[0] == "include";
    }
    static bool isCommand(const ScenarioStep& step) {
        return !step.words.empty() && !isInclude(step);
    }

    bool countStep(std::string& error) {
        if (++stepCount_ <= kMaxSteps) return true;
        error = "the script with its includes passes " + std::to_string(kMaxSteps) +
                " steps, the most it may hold";
        return false;
    }

    bool fitsTheScript(const std::string& name, const std::string& text, std::string& error) const {
        // Checked before parse() adds this text to the total: with 1,000,000 bytes read, 48,576
        // more still fit and 48,577 do not.
        if (bytesRead_ + text.size() <= kMaxBytes) return true;
        error = "include " + name + " takes the script with its includes past " +
                std::to_string(kMaxBytes) + " bytes, the most it may hold";
        return false;
    }

    // The steps of the included file, each placed at the include's line.
    bool include(const ScenarioStep& at, const std::filesystem::path& folder,
                 std::vector<ScenarioStep>& steps, std::string& error) {
        if (at.words.size() != 2) {
            error = "usage: include FILE";
            return false;
        }
        const std::string& name = at.words[1];
        const std::filesystem::path file = folder / name;
        const std::filesystem::path identity = identityOf(file);
        // Looks only at files still being read, so a script may include the same file twice in a
        // row; what is refused is a file that leads back to itself.
        if (std::find(chain_.begin(), chain_.end(), identity) != chain_.end()) {
            error = "include " + name + " includes itself";
            return false;
        }
        std::string text;
        if (!readScript(file, text, error) || !fitsTheScript(name, text, error)) return false;
        chain_.push_back(identity);
        std::vector<ScenarioStep> included;
        const bool parsed = parse(text, file.parent_path(), included, error);
        chain_.pop_back();
        if (!parsed) {
            error = name + " " + error;
            return false;
        }
        for (ScenarioStep& step : included) {
            const std::string inner = name + " line " + std::to_string(step.line);
            step.origin = step.origin.empty() ? inner : inner + ": " + step.origin;
            step.line = at.line;
            steps.push_back(std::move(step));
        }
        return true;
    }

    std::vector<std::filesystem::path> chain_;
    std::size_t bytesRead_ = 0;
    std::size_t stepCount_ = 0;
};

std::optional<ScenarioScript> ScenarioScript::parse(std::string_view text, std::string& error,
                                                    const std::filesystem::path& folder) {
    return read(text, error, folder, {});
}

std::optional<ScenarioScript> ScenarioScript::load(const std::filesystem::path& file,
                                                   std::string& error) {
    std::string text;
    if (!readScript(file, text, error)) return std::nullopt;
    std::optional<ScenarioScript> script = read(text, error, file.parent_path(), file);
    if (!script) error = file.string() + ": " + error;
    return script;
}

std::optional<ScenarioScript> ScenarioScript::read(std::string_view text, std::string& error,
                                                   const std::filesystem::path& folder,
                                                   const std::filesystem::path& file) {
    ScenarioScript script;
    Reader reader(file);
    if (!reader.parse(text, folder, script.steps_, error)) return std::nullopt;
    return script;
}

}  // namespace gravelight
