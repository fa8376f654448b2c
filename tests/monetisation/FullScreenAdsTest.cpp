#include <functional>
#include <ostream>

#include "AdsFixture.h"

namespace {

using engine::ads::AdFormat;
using engine::ads::Fill;

// Counts the frames in which the manager reported an earned reward, read before the manager
// clears it late in the frame.
class RewardProbe : public engine::Behaviour {
public:
    int frames = 0;
    void update() override {
        if (AdsManagerR::instance && AdsManagerR::instance->userGrantedReward) ++frames;
    }
};

class FullScreenAdsTest : public AdsFixture {
protected:
    AdsManagerR& readyManager() {
        AdsManagerR& ads = makeManager();
        runFor(0.1);
        return ads;
    }
};

struct AfterShowCase {
    const char* name;
    std::function<void(engine::Engine&)> callerDoes;
};

void PrintTo(const AfterShowCase& c, std::ostream* os) {
    *os << c.name;
}

class InterstitialTimingTest : public FullScreenAdsTest,
                               public ::testing::WithParamInterface<AfterShowCase> {};

// Three seconds of real time, whatever the caller does straight after asking.
TEST_P(InterstitialTimingTest, ShownThreeSecondsOfRealTimeAfterItIsAskedFor) {
    AdsManagerR& ads = readyManager();
    ASSERT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    GetParam().callerDoes(engine);
    EXPECT_TRUE(loadingPanel->activeSelf());
    runFor(2.96);
    EXPECT_FALSE(sdk->isFullScreenAdOnScreen());
    EXPECT_TRUE(ads.showAppOpenAd);
    runFor(0.06);
    EXPECT_TRUE(sdk->isFullScreenAdOnScreen());
    EXPECT_FALSE(ads.showAppOpenAd);
    EXPECT_TRUE(loadingPanel->activeSelf());
    sdk->closeFullScreenAd();
    runFor(0.1);
    EXPECT_FALSE(sdk->isFullScreenAdOnScreen());
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_EQ(sdk->loadsOf(AdFormat::Interstitial), 2);
}

INSTANTIATE_TEST_SUITE_P(
    WhateverTheCallerDoes, InterstitialTimingTest,
    ::testing::Values(AfterShowCase{"Nothing", [](engine::Engine&) {}},
                      AfterShowCase{"Pauses",
                                    [](engine::Engine&) { engine::Time::setTimeScale(0.f); }},
                      AfterShowCase{"LoadsAScene", [](engine::Engine& e) { e.loadScene("Next"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreenAdsTest, AskingWithNoInterstitialOnlyRequestsOne) {
    engine::LogCapture log;
    sdk->config().loadSeconds = 1.0;
    fill(AdFormat::Interstitial, Fill::NoFill);
    AdsManagerR& ads = makeManager();
    runFor(1.2);  // the first load has failed; the retry waits 4 s
    ads.ShowInterstitial();
    EXPECT_TRUE(ads.isInterstitial1Loading);
    EXPECT_FALSE(loadingPanel->activeSelf());
    ads.ShowInterstitial();
    EXPECT_EQ(sdk->loadsOf(AdFormat::Interstitial), 2);
}

// Two asks in a row: the first shows the ad, the second finds none left and shows the no-ad
// panel, which counts game time, so it stays while the game is paused.
TEST_F(FullScreenAdsTest, TheNoAdPanelWhenTheAdIsGoneByTheShow) {
    AdsManagerR& ads = readyManager();
    ads.ShowInterstitial();
    ads.ShowInterstitial();
    engine::Time::setTimeScale(0.f);
    runFor(3.02);
    EXPECT_TRUE(sdk->isFullScreenAdOnScreen());
    EXPECT_TRUE(noAdPanel->activeSelf());
    EXPECT_FALSE(loadingPanel->activeSelf());
    runFor(5.0);
    EXPECT_TRUE(noAdPanel->activeSelf());
    engine::Time::setTimeScale(1.f);
    runFor(1.46);
    EXPECT_TRUE(noAdPanel->activeSelf());
    runFor(0.06);
    EXPECT_FALSE(noAdPanel->activeSelf());
}

// The app-open ad's permission goes when the wait ends, whether or not an interstitial is left
// to show.
TEST_F(FullScreenAdsTest, TheNoAdPanelTakesTheAppOpenPermissionToo) {
    AdsManagerR& ads = readyManager();
    ads.ShowInterstitial();
    ads.interstitial.reset();
    runFor(3.02);
    EXPECT_FALSE(sdk->isFullScreenAdOnScreen());
    EXPECT_TRUE(noAdPanel->activeSelf());
    EXPECT_FALSE(ads.showAppOpenAd);
}

TEST_F(FullScreenAdsTest, AFailedShowLogsBothLinesAndAsksForAnother) {
    fill(AdFormat::Interstitial, Fill::FailShow);
    AdsManagerR& ads = readyManager();
    engine::LogCapture log;
    ads.ShowInterstitial();
    runFor(3.1);
    EXPECT_TRUE(log.contains("InterstitialAd FULL SCREEN CONTENT FAILED "));
    EXPECT_TRUE(log.contains("Failedtoload==InterstitialAd"));
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_EQ(sdk->loadsOf(AdFormat::Interstitial), 2);
    EXPECT_FALSE(ads.showAppOpenAd);
    runFor(3.0);
    EXPECT_TRUE(ads.showAppOpenAd);
}

TEST_F(FullScreenAdsTest, TheRewardedAdWaitsFiveSecondsThenShowsAndRewards) {
    AdsManagerR& ads = readyManager();
    auto& probe = engine.createObject("Probe").addComponent<RewardProbe>();
    ads.FetchAndCheckRewardedAd("lantern oil");
    EXPECT_TRUE(loadingPanel->activeSelf());
    EXPECT_EQ(sdk->loadsOf(AdFormat::Rewarded), 1);
    runFor(4.9);
    EXPECT_TRUE(ads.isWaitingForRewarded);
    EXPECT_FALSE(sdk->isFullScreenAdOnScreen());
    runFor(0.2);
    EXPECT_FALSE(ads.isWaitingForRewarded);
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_TRUE(sdk->isFullScreenAdOnScreen());
    EXPECT_EQ(ads.sName, "lantern oil");
    EXPECT_FALSE(ads.showAppOpenAd);
    runFor(5.1);  // the ad closes by itself
    EXPECT_FALSE(sdk->isFullScreenAdOnScreen());
    EXPECT_EQ(probe.frames, 1);
    EXPECT_FALSE(ads.userGrantedReward);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Rewarded), 2);
    runFor(4.0);
    EXPECT_FALSE(ads.showAppOpenAd);  // a rewarded close does not give the permission back
    // The one loaded after the close shows at once.
    ads.FetchAndCheckRewardedAd("lantern oil");
    runFor(0.1);
    EXPECT_TRUE(sdk->isFullScreenAdOnScreen());
}

TEST_F(FullScreenAdsTest, BeforeTheInitialisationTheRewardedWaitEndsInTheNoAdPanel) {
    sdk->config().initialiseSeconds = 100.0;
    AdsManagerR& ads = readyManager();
    ads.FetchAndCheckRewardedAd("coins");
    EXPECT_TRUE(loadingPanel->activeSelf());
    EXPECT_EQ(sdk->loadsOf(AdFormat::Rewarded), 0);
    runFor(5.02);
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_TRUE(noAdPanel->activeSelf());
    runFor(1.52);
    EXPECT_FALSE(noAdPanel->activeSelf());
    EXPECT_EQ(sdk->loadsOf(AdFormat::Rewarded), 0);
}

TEST_F(FullScreenAdsTest, AskingForARewardedAdWhileOneLoadsIsIgnored) {
    sdk->config().loadSeconds = 10.0;
    AdsManagerR& ads = readyManager();
    ads.FetchAndCheckRewardedAd("coins");
    loadingPanel->setActive(false);
    ads.FetchAndCheckRewardedAd("coins");
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_EQ(sdk->loadsOf(AdFormat::Rewarded), 1);
}

}  // namespace
