#include "platform/ads/AdsSdk.h"

#include <algorithm>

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

std::string_view appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

}  // namespace engine::ads
