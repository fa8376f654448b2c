#include "app/ScenarioValues.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "app/CommandArgs.h"

namespace gravelight {
namespace {

// The numbers of a text of numbers only, split on spaces; false when a word is no number.
bool readNumbers(std::string_view text, std::vector<double>& numbers) {
    std::istringstream words{std::string(text)};
    std::string word;
    while (words >> word) {
        double value = 0.0;
        if (!parseNumber(word, value)) return false;
        numbers.push_back(value);
    }
    return !numbers.empty();
}

}  // namespace

bool nearlyEqual(double actual, double expected) {
    return std::fabs(actual - expected) <= kTolerance;
}

bool valuesMatch(std::string_view actual, std::string_view expected) {
    if (actual == expected) return true;
    std::vector<double> got, wanted;
    if (!readNumbers(actual, got) || !readNumbers(expected, wanted)) return false;
    if (got.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (!nearlyEqual(got[i], wanted[i])) return false;
    }
    return true;
}

std::string inQuotes(std::string_view text) {
    // Built by appending into one string: GCC 12 at -O3 takes `"\"" + std::string(text)` for
    // an overlapping copy and warns (-Wrestrict) where there is none.
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

}  // namespace gravelight
