#include <algorithm>
#include <string>
#include <tuple>

#include "AdsFixture.h"

namespace {

using engine::ads::AdFormat;
using engine::ads::Fill;

// The format asked for, what goes wrong with it, whether the game pauses (time scale 0) straight
// after asking, and whether a scene loads while the ad is awaited.
using FaultCase = std::tuple<AdFormat, Fill, bool, bool>;

std::string caseName(const ::testing::TestParamInfo<FaultCase>& info) {
    const auto [format, fault, paused, sceneLoad] = info.param;
    constexpr const char* kFormats[] = {"Banner", "MRec", "Interstitial", "Rewarded", "AppOpen"};
    return std::string(kFormats[static_cast<int>(format)]) +
           (fault == Fill::NoFill ? "_NoFill" : "_FailShow") + (paused ? "_Paused" : "") +
           (sceneLoad ? "_SceneLoad" : "");
}

// Every format, with no fill or a failed show, paused or not, a scene loaded in the middle or
// not: nothing crashes, and the loading panel stands with no ad over it only for the manager's
// own waits, the interstitial's 3 s of real time and the rewarded ad's 5 s of game time.
class AdsFaultTest : public AdsFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    static constexpr double kSlack = 3 * kFrame;

    AdsFaultTest() {
        // Answers that take a while, so some are still on their way through a scene load.
        sdk->config().loadSeconds = 0.5;
    }

    void ask(AdsManagerR& ads, AdFormat format) {
        switch (format) {
            case AdFormat::Banner:
                ads.ShowBanner();
                break;
            case AdFormat::MRec:
                ads.ShowMREC();
                break;
            case AdFormat::Interstitial:
                ads.ShowInterstitial();
                break;
            case AdFormat::Rewarded:
                ads.FetchAndCheckRewardedAd("hint");
                break;
            case AdFormat::AppOpen:
                engine::Application::setPaused(true);
                frame();
                engine::Application::setPaused(false);
                break;
        }
    }

    // Frames for `seconds` of real time, timing each spell of the loading panel with no
    // full-screen ad over it in real and in game time.
    void watch(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            frame();
            ASSERT_TRUE(AdsManagerR::instance) << "the ad manager is gone";
            if (loadingPanel->activeSelf() && !sdk->isFullScreenAdOnScreen()) {
                realUp += kFrame;
                gameUp += kFrame * engine::Time::timeScale();
            } else {
                realUp = gameUp = 0.0;
            }
            longestRealUp = std::max(longestRealUp, realUp);
            longestGameUp = std::max(longestGameUp, gameUp);
        }
    }

    double realUp = 0.0;
    double gameUp = 0.0;
    double longestRealUp = 0.0;
    double longestGameUp = 0.0;
};

TEST_P(AdsFaultTest, NoCrashAndNoLoadingPanelLeftUp) {
    const auto [format, fault, paused, sceneLoad] = GetParam();
    fill(format, fault);
    AdsManagerR& ads = makeManager();
    ads.usingMREC = true;
    watch(3.0);  // past the first requests of every format

    ask(ads, format);
    if (paused) engine::Time::setTimeScale(0.f);
    watch(1.0);
    if (sceneLoad) engine.loadScene("Next");
    watch(9.0);
    engine::Time::setTimeScale(1.f);
    watch(12.0);  // the rewarded wait, the no-ad panel and a full-screen ad's own 5 s

    // The panel goes up for a ready interstitial only, and for every rewarded wait.
    if (format == AdFormat::Interstitial && fault == Fill::FailShow) {
        EXPECT_NEAR(longestRealUp, 3.0, kSlack);
    } else if (format == AdFormat::Rewarded) {
        EXPECT_NEAR(longestGameUp, 5.0, kSlack);
    } else {
        EXPECT_EQ(longestRealUp, 0.0);
    }
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_FALSE(noAdPanel->activeSelf());
    EXPECT_FALSE(sdk->isFullScreenAdOnScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AdsFaultTest,
    ::testing::Combine(::testing::Values(AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial,
                                         AdFormat::Rewarded, AdFormat::AppOpen),
                       ::testing::Values(Fill::NoFill, Fill::FailShow), ::testing::Bool(),
                       ::testing::Bool()),
    caseName);

}  // namespace
