#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

template <>
struct EnumNames<ScreenOrientation> {
    static constexpr std::array<std::pair<const char*, ScreenOrientation>, 4> names{{
        {"Portrait", ScreenOrientation::Portrait},
        {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
        {"LandscapeLeft", ScreenOrientation::LandscapeLeft},
        {"LandscapeRight", ScreenOrientation::LandscapeRight},
    }};
};

std::string_view orientationName(ScreenOrientation orientation);

// The screen the game is shown on, in pixels. The headless runner sets its size from the command
// line and the window frontend from the window. Setting a size also sets the orientation that
// size implies (taller than wide is Portrait, otherwise LandscapeLeft); a device that reports
// its orientation sets it afterwards. It starts at 1280 x 720, landscape, in every new context.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    // What is measured in pixels of a reference screen this wide (a look speed in degrees per
    // pixel) covers the same share of any other screen's width once divided by widthScale().
    static constexpr int kReferenceWidth = 1280;

    static int width();
    static int height();
    // width() / kReferenceWidth: 1 at 1280 x 720, 1.5 at 1920 x 1080, 0.5625 upright at 720 x 1280.
    static float widthScale();
    static void setSize(int width, int height);  // each at least 1
    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation orientation);
};

}  // namespace engine
