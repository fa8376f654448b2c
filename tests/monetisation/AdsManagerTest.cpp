/*
 * Runs the ad manager on the simulated SDK in fixed 0.02 s frames and counts the load requests
 * made for an ad format. The reload tests turn those counts into moments of real time, so that the
 * wait after a failure can be compared with a table of delays. The other tests cover what the
 * initialisation requests and when, what a second manager does, and which links are opened.
 * Settings such as usingBannerAd are changed between makeManager and the first frame, before the
 * initialisation has run.
 */
#include <functional>
#include <ostream>
#include <vector>

#include "AdsFixture.h"
#include "platform/core/Registry.h"

namespace {

using engine::ads::AdapterState;
using engine::ads::AdFormat;
using engine::ads::Fill;

class AdsManagerTest : public AdsFixture {
protected:
    // Goes through the registry entry of the manager's class with an empty argument, so
    // `operation` has to be a name registered there.
    void requestByName(AdsManagerR& ads, const char* operation) {
        engine::Registry::global().find("AdsManagerR")->op(operation)->call(ads, engine::OpArg{});
    }

    // The real-time moments of the next `count` load requests of `format`.
    std::vector<double> nextLoads(AdFormat format, int count, double within) {
        // The condition handed to runUntil doubles as the recorder: it runs before each frame and
        // notes the time whenever the count has grown. Loads made earlier are left out, two loads
        // in one frame would give a single moment, and the result is shorter than `count` when
        // `within` runs out, so its size needs checking.
        std::vector<double> moments;
        int seen = sdk->loadsOf(format);
        runUntil(
            [&] {
                if (sdk->loadsOf(format) > seen) {
                    seen = sdk->loadsOf(format);
                    moments.push_back(now());
                }
                return static_cast<int>(moments.size()) >= count;
            },
            within);
        return moments;
    }
};

// One format, the way its first request is made and the field that counts its failures.
// `multiplier` is a pointer to member, so a single test body can read the counter of whichever
// format it is given.
struct ReloadCase {
    const char* name;
    AdFormat format;
    const char* request;  // empty: the initialisation requests it
    int AdsManagerR::*multiplier;
    double pausedFor = 0.0;  // a pause straight after the first failure, which holds the wait
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const ReloadCase& c, std::ostream* os) {
    *os << c.name;
}

// AdsManagerTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ReloadRuleTest : public AdsManagerTest, public ::testing::WithParamInterface<ReloadCase> {};

// Each failure doubles the wait up to 256 s, the next one waits 256 s again, and a success puts
// the multiplier back to 1.
TEST_P(ReloadRuleTest, DelaysDoubleUpTo256AndASuccessResetsThem) {
    const ReloadCase& format = GetParam();
    fill(format.format, Fill::NoFill);
    AdsManagerR& ads = makeManager();
    // Set before any frame, so the initialisation leaves the banner out and its loads cannot mix
    // with those that follow the request by name.
    ads.usingBannerAd = false;
    frame();
    double first = now();
    if (*format.request) {
        requestByName(ads, format.request);
    } else {
        // Here the initialisation makes the request by itself, for the app-open ad only about 2 s
        // in, which the 3 s allow for.
        ASSERT_EQ(nextLoads(format.format, 1, 3.0).size(), 1u);
        first = now();
    }
    // No frame has run since the first request, so its failure arrives with the time scale already
    // at 0. The retry wait is held for pausedFor and then runs in full: a pause of 10 s makes the
    // first delay 14 s.
    engine::Time::setTimeScale(0.f);
    runFor(format.pausedFor);
    engine::Time::setTimeScale(1.f);
    // The waits add up to 4 + 8 + 16 + 32 + 64 + 128 + 256 + 256 = 764 s, which fits into the 800.
    const std::vector<double> retries = nextLoads(format.format, 8, 800.0);
    ASSERT_EQ(retries.size(), 8u);
    const std::vector<double> delays{4 + format.pausedFor, 8, 16, 32, 64, 128, 256, 256};
    double previous = first;
    for (std::size_t n = 0; n < retries.size(); ++n) {
        // The tolerance is two and a half frames; one of them goes to the answer, which comes the
        // frame after the request.
        EXPECT_NEAR(retries[n] - previous, delays[n], 0.05) << "retry " << n + 1;
        previous = retries[n];
    }
    EXPECT_EQ(ads.*format.multiplier, 9);  // eight failures so far; the eighth retry is out
    fill(format.format, Fill::Fill);
    // 300 s leave room for one more full wait of 256 s before the request that gets filled.
    ASSERT_EQ(nextLoads(format.format, 1, 300.0).size(), 1u);
    runFor(0.1);
    EXPECT_EQ(ads.*format.multiplier, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, ReloadRuleTest,
    ::testing::Values(
        ReloadCase{"Banner", AdFormat::Banner, "RequestAdmobBanner",
                   &AdsManagerR::bannerRefreshMultiplier},
        ReloadCase{"MRec", AdFormat::MRec, "RequestAdmobMREC", &AdsManagerR::mrecRefreshMultiplier},
        ReloadCase{"Interstitial", AdFormat::Interstitial, "",
                   &AdsManagerR::interstitialRefreshMultiplier},
        ReloadCase{"Rewarded", AdFormat::Rewarded, "RequestAdmobRewardedAd",
                   &AdsManagerR::rewardedRefreshMultiplier},
        ReloadCase{"AppOpen", AdFormat::AppOpen, "", &AdsManagerR::appopenRefreshMultiplier},
        ReloadCase{"BannerPaused", AdFormat::Banner, "RequestAdmobBanner",
                   &AdsManagerR::bannerRefreshMultiplier, 10.0},
        ReloadCase{"InterstitialPaused", AdFormat::Interstitial, "",
                   &AdsManagerR::interstitialRefreshMultiplier, 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Three failures bring waits of 4, 8 and 16 s before the banner loads. Without a reset the next
// failure would wait 32 s, and the 10 s window at the end would see no retry.
TEST_F(AdsManagerTest, BannerFailuresAfterASuccessStartAgainAtFourSeconds) {
    AdsManagerR& ads = makeManager();
    fill(AdFormat::Banner, Fill::NoFill);
    runFor(1.0);  // the first banner request, at 0.5 s, has failed
    nextLoads(AdFormat::Banner, 2, 20.0);
    fill(AdFormat::Banner, Fill::Fill);
    nextLoads(AdFormat::Banner, 1, 20.0);
    runFor(0.1);
    ASSERT_TRUE(ads.bannerView && ads.bannerView->isLoaded());
    fill(AdFormat::Banner, Fill::NoFill);
    requestByName(ads, "RequestAdmobBanner");
    const double failedAt = now();
    const std::vector<double> retry = nextLoads(AdFormat::Banner, 1, 10.0);
    ASSERT_EQ(retry.size(), 1u);
    EXPECT_NEAR(retry[0] - failedAt, 4.0, 0.05);
}

// The adapters' lines at error level, and what the initialisation then requests.
TEST_F(AdsManagerTest, OneReadyAdapterAmongOthersIsEnough) {
    sdk->config().adapters = {{"Mothwing", AdapterState::NotReady, ""},
                              {"Lanternfly", AdapterState::Ready, ""},
                              {"Cinderbat", AdapterState::NotReady, ""}};
    // Opened before the manager exists, so that the adapter lines of its initialisation are
    // caught.
    engine::LogCapture log;
    AdsManagerR& ads = makeManager();
    ads.usingMREC = true;
    frame();
    EXPECT_FALSE(ads.isAdmobInitialized);
    frame();
    EXPECT_TRUE(ads.isAdmobInitialized);
    std::vector<std::string> adapterLines;
    for (const auto& line : log.lines()) {
        if (line.text.starts_with("Adapter: ")) {
            EXPECT_EQ(line.level, engine::LogLevel::Error);
            adapterLines.push_back(line.text);
        }
    }
    EXPECT_EQ(adapterLines, (std::vector<std::string>{"Adapter: Mothwing not ready.",
                                                      "Adapter: Lanternfly is initialized.",
                                                      "Adapter: Cinderbat not ready."}));
    EXPECT_EQ(sdk->loadsOf(AdFormat::Interstitial), 1);
    // The banner goes out 0.5 s after the initialisation: these 24 frames stop just short of it
    // and the next two go just past it.
    runFor(0.48);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 0);
    runFor(0.04);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 1);
    runFor(0.5);
    EXPECT_EQ(sdk->loadsOf(AdFormat::MRec), 1);
    runFor(1.0);
    EXPECT_EQ(sdk->loadsOf(AdFormat::AppOpen), 1);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Rewarded), 0);
}

TEST_F(AdsManagerTest, NoReadyAdapterRequestsNothing) {
    sdk->setAdaptersReady(false);
    AdsManagerR& ads = makeManager();
    // Longer than the whole schedule, whose last request comes about 2 s in, so a count of 0 means
    // not asked for rather than still waiting.
    runFor(5.0);
    EXPECT_FALSE(ads.isAdmobInitialized);
    for (AdFormat format : {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial,
                            AdFormat::Rewarded, AdFormat::AppOpen})
        EXPECT_EQ(sdk->loadsOf(format), 0);
    // The banner is still asked for directly; an interstitial is not.
    ads.ShowInterstitial();
    ads.ShowBanner();
    EXPECT_EQ(sdk->loadsOf(AdFormat::Interstitial), 0);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 1);
}

TEST_F(AdsManagerTest, WithoutBannersOnlyTheInterstitialAndTheAppOpenAdAreRequested) {
    AdsManagerR& ads = makeManager();
    ads.usingBannerAd = false;
    runFor(3.0);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Interstitial), 1);
    EXPECT_EQ(sdk->loadsOf(AdFormat::AppOpen), 1);
    EXPECT_EQ(sdk->loadsOf(AdFormat::Banner), 0);
    EXPECT_EQ(sdk->loadsOf(AdFormat::MRec), 0);
}

// A second manager, as a later scene brings one, goes at once; the first keeps its ads.
TEST_F(AdsManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsServing) {
    AdsManagerR& first = makeManager();
    runFor(3.0);
    ASSERT_TRUE(first.IsInterstitialReady());
    engine::SceneObject& later = engine.createObject("LaterAdsManager");
    // The second manager gives up inside addComponent, as the check made before the next frame
    // shows.
    later.addComponent<AdsManagerR>();
    EXPECT_TRUE(later.isDestroyed());
    frame();
    EXPECT_EQ(AdsManagerR::instance.get(), &first);
    EXPECT_TRUE(engine.isKeptAcrossLoads(first.object()));
    EXPECT_TRUE(first.IsInterstitialReady());
}

TEST_F(AdsManagerTest, LinksOfTheProfilesAndTheStore) {
    AdsManagerR& ads = makeManager();
    EXPECT_EQ(ads.privacyPolicyLink(AdsManagerR::Stores::Orchidvale),
              ads.privacyPolicyLink(AdsManagerR::Stores::Willowcrest));
    EXPECT_NE(ads.privacyPolicyLink(AdsManagerR::Stores::Orchidvale),
              ads.privacyPolicyLink(AdsManagerR::Stores::Yarrowfield));
    EXPECT_EQ(ads.privacyPolicyLink(static_cast<AdsManagerR::Stores>(10)), "");
    EXPECT_EQ(ads.moreGamesLink(AdsManagerR::Stores::Quarrystone),
              "https://play.google.com/store/apps/dev?id=5550100000000000001");
    EXPECT_EQ(ads.moreGamesLink(AdsManagerR::Stores::Rivermint),
              "https://play.google.com/store/apps/developer?id=Gravelight%20Nights");
    EXPECT_EQ(ads.moreGamesLink(AdsManagerR::Stores::Zephyrlane),
              "itms-apps://itunes.apple.com/developer/id1555010009");

    ads.selectStore = static_cast<AdsManagerR::Stores>(12);
    ads.PrivacyPolicy();
    // PrivacyPolicy opens the empty link too, which puts one URL on record. RateUs on the iPhone
    // then adds none, so the count below is still 1.
    EXPECT_EQ(engine::Application::openedURLs().size(), 1u);
    EXPECT_EQ(engine::Application::lastOpenedURL(), "");

    engine::Application::setPlatform(engine::PlatformKind::IPhone);
    ads.RateUs();
    EXPECT_EQ(engine::Application::openedURLs().size(), 1u);
    engine::Application::setPlatform(engine::PlatformKind::Android);
    engine::Application::setIdentifier("com.gravelight.game");
    ads.RateUs();
    EXPECT_EQ(engine::Application::lastOpenedURL(),
              "https://play.google.com/store/apps/details?id=com.gravelight.game");
}

}  // namespace
