/*
 * Builds each store address from a fixed prefix, a fixed path and one value, which passes through
 * percentEncoded before it is appended, so the encoding happens in one place for all five pages.
 */
#include "monetisation/StoreLinks.h"

#include <cctype>

namespace storeLinks {
namespace {

std::string joined(std::string_view store, std::string_view path, std::string_view value) {
    return std::string(store) + std::string(path) + percentEncoded(value);
}

}  // namespace

std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up is negative, and std::isalnum has undefined
        // behaviour for such a value.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            // The high four bits come first: a space, 0x20, becomes %20, and a two-byte UTF-8
            // character becomes two such groups.
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xf];
        }
    }
    return encoded;
}

std::string androidAppPage(std::string_view appId) {
    return joined(kAndroidStore, "store/apps/details?id=", appId);
}

std::string iPhoneAppPage(std::string_view appId) {
    return joined(kIPhoneStore, "app/id", appId);
}

std::string androidDeveloperPageById(std::string_view developerId) {
    return joined(kAndroidStore, "store/apps/dev?id=", developerId);
}

std::string androidDeveloperPageByName(std::string_view developerName) {
    return joined(kAndroidStore, "store/apps/developer?id=", developerName);
}

std::string iPhoneDeveloperPage(std::string_view developerId) {
    return joined(kIPhoneStore, "developer/id", developerId);
}

}  // namespace storeLinks
