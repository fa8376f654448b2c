// The cross-promotion server's two bodies of any bytes: the settings (the rotation period) and
// the app list, whose kept lines must all be ones the rotation can read without checking again:
// a store identifier (so its shown counter is never one of the game's keys), a category number
// and a category digit after the last underscore.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "monetisation/PromoLists.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    engine::ContextUse context;
    engine::Log::setStderr(false);
    int period = 0;
    promoLists::wholeNumber(body, period);
    for (const std::string& line : promoLists::wellFormedLines(body, "fuzz.txt")) {
        int category = 0;
        if (line.empty() || !promoLists::wholeNumber(promoLists::categoryOf(line), category) ||
            !promoLists::isStoreIdentifier(promoLists::identifierOf(line)) ||
            promoLists::ownLineCategory(line) < '0' || promoLists::ownLineCategory(line) > '9' ||
            line.find('\n') != std::string::npos)
            std::abort();
    }
    return 0;
}
