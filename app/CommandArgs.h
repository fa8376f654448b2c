#pragma once

#include <string>
#include <vector>

namespace gravelight {

// The arguments of one step, after the command's name, with readers that fail the step when a
// word is not what the command needs.
class CommandArgs {
public:
    explicit CommandArgs(std::vector<std::string> words) : words_(std::move(words)) {}

    std::size_t size() const { return words_.size(); }
    bool has(std::size_t index) const { return index < words_.size(); }
    const std::string& text(std::size_t index) const { return words_.at(index); }
    // A finite number ("0.5", "-3", "1e-2"); fails with "not a number: WORD".
    double number(std::size_t index) const;
    // A whole number of zero or more; fails with "not a count: WORD".
    int count(std::size_t index) const;
    // The optional trailing "within SECONDS" of a wait, from `index` on; `fallback` without it.
    double within(std::size_t index, double fallback) const;
    // The optional trailing "within DISTANCE" of a check of a place; `fallback` without it.
    double withinDistance(std::size_t index, double fallback) const;

private:
    double bound(std::size_t index, double fallback, const char* unit, const char* kind) const;

    std::vector<std::string> words_;
};

// Reads a whole word as a finite number; empty when it is not one.
bool parseNumber(const std::string& word, double& out);

}  // namespace gravelight
