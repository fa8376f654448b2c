/*
 * Turns the words of a step into numbers, failing the step when a word does not fit. Both number
 * readers require the whole word to be consumed, and the two "within" readers share bound(), which
 * differs between them only in the wording of its messages.
 */
#include "app/CommandArgs.h"

#include <charconv>
#include <cmath>

#include "app/ScenarioFailure.h"

namespace gravelight {

bool parseNumber(const std::string& word, double& out) {
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    // std::from_chars accepts a leading minus but not a plus, so the plus is skipped here.
    if (begin != end && *begin == '+') ++begin;
    auto [stop, error] = std::from_chars(begin, end, out);
    // The end check refuses "5s", which parses as 5 and stops at the s; isfinite refuses "inf" and
    // "nan", which from_chars reads.
    return error == std::errc() && stop == end && std::isfinite(out);
}

double CommandArgs::number(std::size_t index) const {
    double value = 0.0;
    if (!parseNumber(text(index), value)) fail("not a number: " + text(index));
    return value;
}

int CommandArgs::count(std::size_t index) const {
    int value = 0;
    const std::string& word = text(index);
    auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // "3.5" stops at the dot and "-2" parses but is negative; both fail.
    if (error != std::errc() || stop != word.data() + word.size() || value < 0)
        fail("not a count: " + word);
    return value;
}

double CommandArgs::within(std::size_t index, double fallback) const {
    return bound(index, fallback, "SECONDS", "time");
}

double CommandArgs::withinDistance(std::size_t index, double fallback) const {
    return bound(index, fallback, "DISTANCE", "distance");
}

double CommandArgs::bound(std::size_t index, double fallback, const char* unit,
                          const char* kind) const {
    if (!has(index)) return fallback;
    if (text(index) != "within")
        fail("expected \"within " + std::string(unit) + "\", got \"" + text(index) + "\"");
    if (!has(index + 1)) fail("within needs " + std::string(unit));
    const double value = number(index + 1);
    if (value < 0.0) fail("a negative " + std::string(kind) + ": " + text(index + 1));
    return value;
}

}  // namespace gravelight
