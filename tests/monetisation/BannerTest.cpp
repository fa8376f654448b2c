/*
 * Checks that a banner or medium rectangle on screen follows the game's last show or hide call,
 * whenever the ad itself arrives. The simulated SDK answers one frame after a request, so calls
 * made with no frame in between land while the load is still out. Load counts tell a view that was
 * reused from one requested anew, and the null state of bannerView tells that a failed one was
 * dropped.
 */
#include "AdsFixture.h"

namespace {

using engine::ads::AdFormat;
using engine::ads::AdSize;
using engine::ads::Fill;

class BannerTest : public AdsFixture {
protected:
    // A manager past its initialisation that has asked for no banner of its own.
    AdsManagerR& startedWithoutBanner() {
        // usingBannerAd is cleared before the first frame, so the initialisation finds it off;
        // five frames are more than the two it takes. Load counts in the tests therefore start
        // from 0.
        AdsManagerR& ads = makeManager();
        ads.usingBannerAd = false;
        runFor(0.1);
        return ads;
    }
};

TEST_F(BannerTest, ShownAndHiddenInOneFrameStaysHiddenWhenItLoadsAfterwards) {
    AdsManagerR& ads = startedWithoutBanner();
    ads.ShowBanner();
    // No frame has run since ShowBanner, so the hide comes before the answer and has to outlast
    // it. The later ShowBanner reveals the view already loaded, hence still one request.
    ads.HideBanner();
    runFor(0.1);
    ASSERT_TRUE(ads.bannerView);
    EXPECT_TRUE(ads.bannerView->isLoaded());
    EXPECT_FALSE(ads.bannerView->isVisible());
    EXPECT_FALSE(backImage->activeSelf());
    ads.ShowBanner();
    EXPECT_TRUE(ads.bannerView->isVisible());
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 1);
}

TEST_F(BannerTest, HiddenWhileTheFirstBannerLoadsIsHiddenAgainByTheLoadedHandler) {
    AdsManagerR& ads = makeManager();
    // The request goes out 0.5 s after the initialisation and answers in the next frame.
    ASSERT_TRUE(runUntil([&] { return ads.bannerView != nullptr; }, 1.0));
    // runUntil stops in the frame that makes the request, so the answer is still due and the hide
    // below really comes before it.
    ASSERT_FALSE(ads.bannerView->isLoaded());
    ads.HideBanner();
    runFor(0.1);
    EXPECT_TRUE(ads.bannerView->isLoaded());
    EXPECT_FALSE(ads.bannerView->isVisible());
}

// The backing image is the game's wish: up with ShowBanner even when no banner ever loads.
TEST_F(BannerTest, TheBackingImageFollowsTheWishNotTheAd) {
    fill(AdFormat::Banner, Fill::NoFill);
    AdsManagerR& ads = startedWithoutBanner();
    ads.ShowBanner();
    EXPECT_TRUE(backImage->activeSelf());
    runFor(0.1);
    // The failure drops the view but leaves the wish, so isBannerShowing and the backing image
    // both stay on until HideBanner.
    EXPECT_FALSE(ads.bannerView);
    EXPECT_TRUE(backImage->activeSelf());
    EXPECT_TRUE(ads.isBannerShowing);
    ads.HideBanner();
    EXPECT_FALSE(backImage->activeSelf());
}

// A failed banner leaves a retry scheduled 4 s on; showing the banner meanwhile asks for one at
// once, and the retry still comes, replacing that banner with a fresh one.
TEST_F(BannerTest, ShownWhileARetryWaitsRequestsAtOnceAndTheRetryStillReplacesIt) {
    // The first failure comes at about 0.02 s, which puts the retry at about 4.02 s. The frames
    // run add up to 0.1 + 1.0 + 0.1 + 2.7 = 3.9 s where the count is still 2, and to 4.1 s where
    // it is 3.
    fill(AdFormat::Banner, Fill::NoFill);
    AdsManagerR& ads = startedWithoutBanner();
    ads.ShowBanner();
    runFor(0.1);
    ASSERT_FALSE(ads.bannerView);
    fill(AdFormat::Banner, Fill::Fill);
    runFor(1.0);
    ads.ShowBanner();
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 2);
    runFor(0.1);
    EXPECT_TRUE(ads.bannerView && ads.bannerView->isVisible());
    runFor(2.7);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 2);
    runFor(0.2);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 3);
    ASSERT_TRUE(ads.bannerView);
    EXPECT_TRUE(ads.bannerView->isVisible());
}

TEST_F(BannerTest, ShowingTwiceShowsTheSameViewWithOneRequest) {
    AdsManagerR& ads = startedWithoutBanner();
    ads.ShowBanner();
    // Kept to show that the second call, made while the load is out, does not replace the view.
    const auto* view = ads.bannerView.get();
    ads.ShowBanner();
    runFor(0.1);
    EXPECT_EQ(ads.bannerView.get(), view);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 1);
    EXPECT_TRUE(ads.bannerView->isVisible());
}

TEST_F(BannerTest, AnAdaptiveBannerTakesTheOrientationOfEachRequest) {
    AdsManagerR& ads = startedWithoutBanner();
    ads.isUsingAdaptiveBanner = true;
    ads.selectAdmobAdPosition = engine::ads::AdPosition::TopLeft;
    fill(AdFormat::Banner, Fill::NoFill);
    engine::Screen::setSize(720, 1280);
    ads.ShowBanner();
    // Read before any frame runs, because the failure in the next one drops the view.
    EXPECT_EQ(ads.bannerView->size(),
              AdSize::anchoredAdaptive(engine::ScreenOrientation::Portrait, 720));
    EXPECT_EQ(ads.bannerView->position(), engine::ads::AdPosition::TopLeft);
    runFor(0.1);  // the failure drops the view; the next ShowBanner asks anew
    ASSERT_FALSE(ads.bannerView);
    engine::Screen::setSize(1280, 720);
    ads.ShowBanner();
    EXPECT_EQ(ads.bannerView->size(),
              AdSize::anchoredAdaptive(engine::ScreenOrientation::LandscapeLeft, 1280));
    // Shows that the two orientations differ at the same width, without which the check above
    // could not tell which one was used.
    EXPECT_NE(ads.bannerView->size(),
              AdSize::anchoredAdaptive(engine::ScreenOrientation::Portrait, 1280));
}

TEST_F(BannerTest, TheMediumRectangleShowsWhenWantedAndLoaded) {
    AdsManagerR& ads = makeManager();
    ads.usingMREC = true;
    ads.ShowMREC();
    EXPECT_TRUE(ads.isMRECShowing);
    // Unlike ShowBanner, ShowMREC only records the wish here; the request comes from the
    // initialisation about 1 s in, and the loaded view is then shown because of that wish.
    EXPECT_EQ(sdk->loadsOf(AdFormat::MRec), 0);
    runFor(1.2);
    ASSERT_TRUE(ads.bannerMREC);
    EXPECT_EQ(ads.bannerMREC->size(), AdSize::mediumRectangle());
    EXPECT_TRUE(ads.bannerMREC->isVisible());
    ads.HideMREC();
    EXPECT_FALSE(ads.bannerMREC->isVisible());
}

TEST_F(BannerTest, AMediumRectangleNobodyWantsIsHiddenWhenItLoads) {
    AdsManagerR& ads = makeManager();
    ads.usingMREC = true;
    engine::LogCapture log;
    runFor(1.2);
    ASSERT_TRUE(ads.bannerMREC && ads.bannerMREC->isLoaded());
    EXPECT_FALSE(ads.bannerMREC->isVisible());
    EXPECT_FALSE(ads.isMRECShowing);
    EXPECT_TRUE(log.contains("MREC AD IS LOADED"));
}

}  // namespace
