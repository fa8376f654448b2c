#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the cross-promotion reads from the publisher's server: the settings body, which is the
// rotation period in seconds, and the app list, one app a line as IDENTIFIER_CATEGORY (the
// identifier a store identifier, the category a number; the game's own line also gives the
// digit after its last underscore). Both come from outside, so nothing here trusts a byte of
// them.
namespace promoLists {

// A store identifier in reverse-domain form: two or more parts joined by dots, each a letter
// followed by letters and digits ("com.ashgrovegames.hollowmanor"). Each app's shown counter
// is kept in the preferences under its identifier, and every key of the game's own is one word
// without a dot ("LevelLocked", "Music", "GameToShow"), so no identifier of this form can
// name one of them.
bool isStoreIdentifier(std::string_view id);

// What reading a whole number found: a number that fits an int, digits beyond its range, or
// something else.
enum class NumberRead { Fits, OutOfRange, NotANumber };

// A whole number with nothing but blanks around it.
NumberRead readWholeNumber(std::string_view text, int& out);
// The same, true only for a number that fits.
bool wholeNumber(std::string_view text, int& out);

// The text split at every "\n", the last line included even when empty.
std::vector<std::string> splitLines(std::string_view text);

// The app identifier: the text before the first underscore.
std::string_view identifierOf(std::string_view line);
// The category: the second underscore-separated field; empty without an underscore.
std::string_view categoryOf(std::string_view line);
// The category the game reads from its own line: the single character after the last
// underscore ("com.gravelight.game_18" gives '1'); 0 when nothing follows one.
char ownLineCategory(std::string_view line);

// The app list with every malformed line left out, one log line each: a blank line, one
// without an underscore or with an app identifier that is not a store identifier, a category
// that is not a number, no digit after the last underscore, an app listed twice. Of the rest,
// the first 64 apps are kept. `source` names the list in the log.
std::vector<std::string> wellFormedLines(std::string_view list, std::string_view source);

}  // namespace promoLists
