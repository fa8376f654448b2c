#pragma once

#include <string>
#include <string_view>

namespace gravelight {

// How scenario checks compare what they read with what the script expects. Numbers compare
// within kTolerance, so a value computed in floats matches the decimal the script wrote.
inline constexpr double kTolerance = 0.001;

bool nearlyEqual(double actual, double expected);
// Equal text, or the same count of numbers each within kTolerance ("0.30000001 1" matches
// "0.3 1"): how settings read through the registry compare.
bool valuesMatch(std::string_view actual, std::string_view expected);
// "\"text\"", for messages.
std::string inQuotes(std::string_view text);

}  // namespace gravelight
