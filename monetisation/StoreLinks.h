#pragma once

#include <string>
#include <string_view>

// The app stores' addresses the ad manager and the cross-promotion open.
namespace storeLinks {

inline constexpr std::string_view kAndroidStore = "https://play.google.com/";
inline constexpr std::string_view kIPhoneStore = "itms-apps://itunes.apple.com/";

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX, so text from
// outside never adds a path, a query or a fragment to an address it enters.
std::string percentEncoded(std::string_view text);

// An app's page: on the Android store by its identifier, on the iPhone store by its id.
std::string androidAppPage(std::string_view appId);
std::string iPhoneAppPage(std::string_view appId);
// The publisher's page on each store.
std::string androidDeveloperPageById(std::string_view developerId);
std::string androidDeveloperPageByName(std::string_view developerName);
std::string iPhoneDeveloperPage(std::string_view developerId);

}  // namespace storeLinks
