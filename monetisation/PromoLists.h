#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the cross-promotion reads from the publisher's server: the settings body, which is the
// rotation period in seconds, and the app list, one app a line as IDENTIFIER_CATEGORY (the
// identifier in letters, digits and dots, the category a number whose last digit the rotation
// reads). Both come from outside, so nothing here trusts a byte of them.
namespace promoLists {

// A whole number with nothing but blanks around it.
bool wholeNumber(std::string_view text, int& out);

// The text split at every "\n", the last line included even when empty.
std::vector<std::string> splitLines(std::string_view text);

// The app identifier: the text before the first underscore.
std::string_view identifierOf(std::string_view line);
// The category: the second underscore-separated field; empty without an underscore.
std::string_view categoryOf(std::string_view line);

// The app list with every malformed line left out, one log line each: a blank line, one
// without an underscore or with a bad app identifier, a category that is not a number, an app
// listed twice. Of the rest, the first 64 apps are kept. `source` names the list in the log.
std::vector<std::string> wellFormedLines(std::string_view list, std::string_view source);

}  // namespace promoLists
