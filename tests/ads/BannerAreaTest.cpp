#include <gtest/gtest.h>

#include "platform/ads/AdTypes.h"
#include "platform/core/Context.h"

namespace {

using engine::ads::AdPosition;
using engine::ads::AdSize;

// A standard banner is 320 x 50 of a phone's 360 across: two pixels to one on a 720 line, three
// on a 1080 one, whichever way the phone is held, set against the edges of its anchor.
TEST(BannerAreaTest, ABannerLiesAtItsAnchorSizedByTheScreensShorterSide) {
    struct Case {
        int width, height;
        AdPosition position;
        glm::vec2 min, max;
    };
    const Case cases[] = {
        {1280, 720, AdPosition::Bottom, {320, 0}, {960, 100}},
        {720, 1280, AdPosition::Bottom, {40, 0}, {680, 100}},
        {2400, 1080, AdPosition::Bottom, {720, 0}, {1680, 150}},
        {1920, 1080, AdPosition::Top, {480, 930}, {1440, 1080}},
        {1280, 720, AdPosition::TopLeft, {0, 620}, {640, 720}},
        {1280, 720, AdPosition::BottomRight, {640, 0}, {1280, 100}},
        {1280, 720, AdPosition::Center, {320, 310}, {960, 410}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                     std::to_string(static_cast<int>(c.position)));
        engine::Context context;
        engine::Screen::setSize(c.width, c.height);
        const engine::ScreenRect area =
            engine::ads::bannerArea(AdSize::standardBanner(), c.position);
        EXPECT_EQ(area.min, c.min);
        EXPECT_EQ(area.max, c.max);
    }
}

}  // namespace
