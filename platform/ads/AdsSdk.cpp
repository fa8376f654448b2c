#include "platform/ads/AdsSdk.h"

#include <algorithm>
#include <array>

#include "platform/ads/SimulatedAdsSdk.h"

namespace engine::ads {

AdsSdk& AdsSdk::current() {
    // No phone SDK is bound on this platform: the simulated one serves, added on first use.
    return Engine::current().ensureSystem<SimulatedAdsSdk>();
}

AdSize AdSize::anchoredAdaptive(ScreenOrientation orientation, int width) {
    const bool portrait = orientation == ScreenOrientation::Portrait ||
                          orientation == ScreenOrientation::PortraitUpsideDown;
    const int height =
        portrait ? std::clamp(width * 50 / 320, 50, 90) : std::clamp(width * 50 / 640, 32, 60);
    return {width, height};
}

float pixelsPerDp() {
    constexpr float kShorterSideDp = 360.f;
    return static_cast<float>(std::min(Screen::width(), Screen::height())) / kShorterSideDp;
}

ScreenRect bannerArea(AdSize size, AdPosition position) {
    const glm::vec2 screen{static_cast<float>(Screen::width()),
                           static_cast<float>(Screen::height())};
    const glm::vec2 extent = glm::vec2(size.width, size.height) * pixelsPerDp();
    // Where the banner's lower-left corner goes, as fractions of the room the screen leaves
    // it, in AdPosition's order: Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center.
    constexpr std::array<std::array<float, 2>, 7> kPlaces{
        {{0.5f, 1.f}, {0.5f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.5f}}};
    const auto& fraction = kPlaces.at(static_cast<std::size_t>(position));
    const glm::vec2 place{fraction[0], fraction[1]};
    const glm::vec2 low = (screen - extent) * place;
    return {low, low + extent};
}

std::string_view appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

}  // namespace engine::ads
