/*
 * Parses the text the cross-promotion fetches: whole numbers, and app lines made of an identifier,
 * an underscore and a category. wellFormedLines splits a list, puts each line through whyMalformed
 * and keeps the good ones in their order, so later code can cut lines apart without checking them
 * again.
 */
#include "monetisation/PromoLists.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/core/Log.h"

namespace promoLists {
namespace {

// A garbage list could hold thousands of bad lines; the log names this many and counts the rest.
constexpr int kSkippedLinesLogged = 20;
// Bounds the part of a bad line quoted in a warning, so one huge line cannot flood the log.
constexpr std::size_t kQuotedLineLength = 80;
// More apps than any publisher has: each is an icon download, a hidden image and a counter in the
// preferences, so a list past this (a server gone wrong) is cut here instead of swamping the menu.
constexpr std::size_t kMostApps = 64;

// Compares against ASCII ranges, so the locale has no say and an accented letter is refused.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns the first reason that applies, or an empty string for a good line. The duplicate test
// comes last, so it is reported only for a line that is otherwise sound.
std::string whyMalformed(std::string_view line, const std::set<std::string, std::less<>>& seen) {
    int number = 0;
    if (line.empty()) return "a blank line";
    if (line.find('_') == std::string_view::npos) return "no underscore";
    if (!isStoreIdentifier(identifierOf(line))) return "not a store identifier";
    if (!wholeNumber(categoryOf(line), number)) return "the category is not a number";
    if (!isDigit(ownLineCategory(line))) return "no category digit after the last underscore";
    if (seen.contains(identifierOf(line))) return "the app is listed already";
    return {};
}

}  // namespace

// Needs at least two parts joined by dots, each starting with a letter and holding only letters
// and digits: "com.maker.game2" passes, while "game", "com..game" and "com.2game" fail. A trailing
// dot fails too, as it leaves an empty last part.
bool isStoreIdentifier(std::string_view id) {
    int parts = 0;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = std::min(id.find('.', begin), id.size());
        const std::string_view part = id.substr(begin, end - begin);
        if (part.empty() || !isLetter(part.front())) return false;
        for (const char c : part) {
            if (!isLetter(c) && !isDigit(c)) return false;
        }
        ++parts;
        if (end == id.size()) return parts >= 2;
        begin = end + 1;
    }
}

NumberRead readWholeNumber(std::string_view text, int& out) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return NumberRead::NotANumber;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    auto [stop, error] = std::from_chars(first, last, out);
    // Tested before the range, so digits followed by other text are not a number however large
    // they are. For "12x" the result is NotANumber, yet out already holds 12; use out only after
    // Fits.
    if (stop != last) return NumberRead::NotANumber;
    if (error == std::errc::result_out_of_range) return NumberRead::OutOfRange;
    return error == std::errc() ? NumberRead::Fits : NumberRead::NotANumber;
}

bool wholeNumber(std::string_view text, int& out) {
    return readWholeNumber(text, out) == NumberRead::Fits;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find('\n', begin);
        // At the last line end is npos, and substr clamps the length to what remains. Empty text
        // gives one empty line, and a final newline adds one.
        lines.emplace_back(text.substr(begin, end - begin));
        if (end == std::string_view::npos) return lines;
        begin = end + 1;
    }
}

std::string_view identifierOf(std::string_view line) {
    // Without an underscore find gives npos, so the whole line comes back.
    return line.substr(0, line.find('_'));
}

std::string_view categoryOf(std::string_view line) {
    const std::size_t first = line.find('_');
    if (first == std::string_view::npos) return {};
    const std::string_view rest = line.substr(first + 1);
    // Stops at a second underscore if there is one: "com.maker.game_4_7" gives "4", where
    // ownLineCategory gives '7'.
    return rest.substr(0, rest.find('_'));
}

char ownLineCategory(std::string_view line) {
    const std::size_t last = line.rfind('_');
    return last == std::string_view::npos || last + 1 >= line.size() ? '\0' : line[last + 1];
}

std::vector<std::string> wellFormedLines(std::string_view list, std::string_view source) {
    std::vector<std::string> kept;
    std::set<std::string, std::less<>> seen;
    int skipped = 0;
    const std::vector<std::string> lines = splitLines(list);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string why = whyMalformed(lines[n], seen);
        if (why.empty()) {
            // Only kept lines enter the set, so a malformed line does not block a later good one
            // for the same app.
            seen.emplace(identifierOf(lines[n]));
            kept.push_back(lines[n]);
        } else if (++skipped <= kSkippedLinesLogged) {
            engine::Log::warning("cross-promotion: line " + std::to_string(n + 1) + " of " +
                                 std::string(source) + " skipped, " + why + ": \"" +
                                 lines[n].substr(0, kQuotedLineLength) + "\"");
        }
    }
    // The count went on past the logging limit: 25 bad lines give 20 warnings and then one for the
    // other 5.
    if (skipped > kSkippedLinesLogged)
        engine::Log::warning("cross-promotion: " + std::to_string(skipped - kSkippedLinesLogged) +
                             " more lines of " + std::string(source) + " skipped");
    if (kept.size() > kMostApps) {
        engine::Log::warning("cross-promotion: " + std::to_string(kept.size() - kMostApps) +
                             " apps of " + std::string(source) + " past the first " +
                             std::to_string(kMostApps) + " left out");
        // Cuts from the end, so the apps listed first survive: of 70 good lines the last 6 go.
        kept.resize(kMostApps);
    }
    return kept;
}

}  // namespace promoLists
