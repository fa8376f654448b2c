#include "app/ScenarioScript.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace gravelight {
namespace {

bool isSpace(char c) {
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
        if (at < line.size() && !isSpace(line[at]) && line[at] != '#') {
            error = "text right after a closing quote";
            return false;
        }
        words.push_back(std::move(word));
    }
    return true;
}

}  // namespace

std::optional<ScenarioScript> ScenarioScript::parse(std::string_view text, std::string& error) {
    ScenarioScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ScenarioStep step{lineNumber, {}};
        std::string reason;
        if (!splitWords(line, step.words, reason)) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        }
        if (!step.words.empty()) script.steps_.push_back(std::move(step));
    }
    return script;
}

std::optional<ScenarioScript> ScenarioScript::load(const std::filesystem::path& file,
                                                   std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file)) {
        error = "cannot read scenario " + file.string();
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read scenario " + file.string();
        return std::nullopt;
    }
    std::optional<ScenarioScript> script = parse(text, error);
    if (!script) error = file.string() + ": " + error;
    return script;
}

}  // namespace gravelight
