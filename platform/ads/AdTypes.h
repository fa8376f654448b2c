#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/render/Screen.h"
#include "platform/ui/ScreenRect.h"

namespace engine::ads {

// The seven screen anchors a banner view can sit at.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The five kinds of ad the game uses; the simulated SDK's fill is set per format.
enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };

// A banner view's size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;

    static AdSize standardBanner() { return {320, 50}; }
    static AdSize mediumRectangle() { return {300, 250}; }
    // The anchored adaptive size for a full-width banner: its height follows the width and the
    // orientation, as the stores' SDKs compute it (a landscape banner is flatter).
    static AdSize anchoredAdaptive(ScreenOrientation orientation, int width);

    bool operator==(const AdSize&) const = default;
};

// Screen pixels per density-independent pixel. A phone's shorter side is about 360 of them
// whatever its pixel count, so a 720 x 1280 phone has two pixels to one and a 1080 line three;
// the simulated screens of the desktop are measured the same way.
float pixelsPerDp();

// Where a banner view of `size` at `position` lies on the screen, in pixels (origin bottom-left,
// as the UI's rectangles): its size in pixels against the anchor's edges, centred along them, as
// the SDK draws it over the game. What a player must tap keeps out of it.
ScreenRect bannerArea(AdSize size, AdPosition position);

// What every load and show error carries.
struct AdError {
    int code = 0;
    std::string message;
};

// The value a paid event reports, in millionths of its currency.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

struct Reward {
    std::string type = "coins";
    double amount = 1.0;
};

// The request loaded into a banner view or for a full-screen ad; the game sends the default one.
struct AdRequest {
    std::vector<std::string> keywords;
};

enum class AdapterState { NotReady, Ready };

// The initialisation's report: each mediation adapter by name, in the SDK's order.
struct AdapterStatus {
    std::string name;
    AdapterState state = AdapterState::NotReady;
    std::string description;
};
using InitializationStatus = std::vector<AdapterStatus>;

enum class AppState { Foreground, Background };

// --- consent

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int code = 0;
    std::string message;
};

std::string_view appStateName(AppState state);

}  // namespace engine::ads

namespace engine {

template <>
struct EnumNames<ads::AdPosition> {
    static constexpr std::array<std::pair<const char*, ads::AdPosition>, 7> names{{
        {"Top", ads::AdPosition::Top},
        {"Bottom", ads::AdPosition::Bottom},
        {"TopLeft", ads::AdPosition::TopLeft},
        {"TopRight", ads::AdPosition::TopRight},
        {"BottomLeft", ads::AdPosition::BottomLeft},
        {"BottomRight", ads::AdPosition::BottomRight},
        {"Center", ads::AdPosition::Center},
    }};
};

}  // namespace engine
