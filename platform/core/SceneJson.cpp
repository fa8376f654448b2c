/*
 * Turns the text of a scene or settings file into a JSON document, and turns what goes wrong on
 * the way into a SceneError a person can act on. Text is read under a size limit, parsed, and then
 * checked for depth before it is handed on, because later stages walk it by recursion. The
 * parser's own messages are stripped down and given the label, line and column of the fault. The
 * name check does not throw: it returns false and leaves the reason in a string.
 */
#include "platform/core/SceneJson.h"

#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/FileRead.h"
#include "platform/core/SceneFile.h"

namespace engine {
namespace {

// Both counts start at 1, as editors show them; a column counts bytes, so a two-byte UTF-8 letter
// takes two.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

TextPosition positionOf(const std::string& text, std::size_t offset) {
    TextPosition at;
    for (std::size_t i = 0; i < std::min(offset, text.size()); ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

std::string placed(const std::string& label, const std::string& text, std::size_t offset) {
    const TextPosition at = positionOf(text, offset);
    return label + ": malformed JSON at line " + std::to_string(at.line) + ", column " +
           std::to_string(at.column) + ": ";
}

// nlohmann's text starts with "[json.exception.KIND.ID] " and its parse errors repeat the
// position; keep only what went wrong.
std::string whatWentWrong(const Json::exception& error) {
    std::string what = error.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos)
        what = what.substr(bracket + 2);
    if (what.starts_with("parse error")) {
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    }
    return what;
}

// The reader reports a number beyond the double range without a position; the number is
// quoted in its message ("number overflow parsing '1e400'"), so find it in the text.
std::size_t offsetOfQuotedNumber(const std::string& what, const std::string& text) {
    const std::size_t open = what.find('\'');
    const std::size_t close = what.rfind('\'');
    // Without a quoted number, or when it does not occur in the text, the end of the text is the
    // position reported.
    if (open == std::string::npos || close <= open) return text.size();
    const std::size_t found = text.find(what.substr(open + 1, close - open - 1));
    return found == std::string::npos ? text.size() : found;
}

// Deeper than kMaxJsonDepth anywhere? Walked with a list of its own, so the check cannot
// overflow the stack it protects.
bool nestedTooDeep(const Json& root) {
    // The root counts as depth 1, so 256 containers inside one another pass and the 257th is
    // refused. Plain values are skipped and add no level.
    std::vector<std::pair<const Json*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        if (depth > kMaxJsonDepth) return true;
        for (const Json& inner : *node)
            pending.emplace_back(&inner, depth + 1);
    }
    return false;
}

}  // namespace

std::string readSceneText(const std::filesystem::path& file) {
    std::string text;
    std::string reason;
    if (readRegularFile(file, kMaxSceneBytes, text, reason) != FileFault::None)
        throw SceneError(file.string() + ": cannot read the file: " + reason);
    return text;
}

Json parseSceneJson(const std::string& text, const std::string& label) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The byte given by the parser counts from 1, so byte 5 is offset 4. Zero is kept as 0,
        // since subtracting from it would wrap the unsigned value round to a huge offset.
        throw SceneError(placed(label, text, error.byte > 0 ? error.byte - 1 : 0) +
                         whatWentWrong(error));
    } catch (const Json::exception& error) {
        // parse_error derives from Json::exception, so its handler has to stay ahead of this one,
        // which would otherwise catch syntax errors and lose their byte position.
        const std::string what = whatWentWrong(error);
        throw SceneError(placed(label, text, offsetOfQuotedNumber(what, text)) + what +
                         " (a number must fit a double)");
    }
    if (nestedTooDeep(document)) {
        throw SceneError(label + ": arrays and objects nested deeper than " +
                         std::to_string(kMaxJsonDepth) + " levels");
    }
    return document;
}

std::string cutForMessage(std::string_view text) {
    constexpr std::size_t kShown = 60;
    // The limit is in bytes: a text of 60 is shown whole, one of 61 becomes its first 60 followed
    // by "...(61 characters)".
    if (text.size() <= kShown) return std::string(text);
    return std::string(text.substr(0, kShown)) + "...(" + std::to_string(text.size()) +
           " characters)";
}

std::string quoteForMessage(std::string_view text) {
    return "\"" + cutForMessage(text) + "\"";
}

// Looks at the spelling alone, not at the disk. `error` is written on failure and left untouched
// on success.
bool isContentName(std::string_view name, std::string_view kind, std::string& error) {
    const std::string problem = std::string(kind) + " name " + quoteForMessage(name) + " ";
    if (name.empty()) {
        error = std::string(kind) + " name is empty";
        return false;
    }
    if (name.front() == '/' || name.front() == '\\') {
        error = problem + "must not be an absolute path: it names a file inside the content folder";
        return false;
    }
    std::size_t start = 0;
    // The comparison is <= so that a trailing separator is caught: for "doors/" the second round
    // starts at 6, the size, and finds an empty step. For "doors" the start moves to 6, past the
    // size of 5, and the loop ends.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string_view step = name.substr(start, end - start);
        // Whole steps are compared, so a name such as "a..b" is accepted.
        if (step.empty() || step == "." || step == "..") {
            error =
                problem + "must stay inside the content folder (no \"..\", \".\" or empty step)";
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace engine
