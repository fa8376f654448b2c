/*
 * Runs the game's ads through the ads SDK (banner, medium rectangle, interstitial, rewarded and
 * app-open) and opens the store and privacy links of the selected profile. Initialisation starts
 * the first requests; each load reports back through a callback that either keeps the ad and hooks
 * up its events or schedules a retry with a growing delay. A full-screen ad is used once: its
 * close handler empties the slot and requests the next. The formats meet in two pieces of shared
 * state, the loading panel that holds the game and showAppOpenAd, which keeps an app-open ad from
 * following another ad too closely.
 */
#include "monetisation/AdsManagerR.h"

#include <algorithm>
#include <cmath>

#include "monetisation/StoreLinks.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

REGISTER_BEHAVIOUR(AdsManagerR);

using engine::Log;
using engine::ads::AdError;
using engine::ads::AdRequest;
using engine::ads::AdsSdk;
using engine::ads::AdValue;
using engine::ads::FullScreenAd;
using FullScreenLoadResult = std::optional<engine::ads::AdError>;

namespace {

// Each profile's privacy-policy page (an index into P0 to P8) and the kind of its developer page.
enum class DeveloperPage { AndroidById, AndroidByName, IPhone };
struct Profile {
    int privacyPage;
    DeveloperPage developerPage;
};
// The row number is the value of Stores, and moreGamesLink uses the same number in developerIds,
// so rows and ids must stay in step. Privacy pages are looked up through the row instead, which
// lets rows 0 and 7 share page 0.
constexpr std::array<Profile, AdsManagerR::kStoreCount> kProfiles{{
    {0, DeveloperPage::AndroidById},
    {1, DeveloperPage::AndroidById},
    {2, DeveloperPage::AndroidByName},
    {3, DeveloperPage::AndroidByName},
    {4, DeveloperPage::AndroidByName},
    {5, DeveloperPage::AndroidById},
    {6, DeveloperPage::AndroidById},
    {0, DeveloperPage::IPhone},
    {7, DeveloperPage::IPhone},
    {8, DeveloperPage::IPhone},
}};

// The reload delay stops growing at 2^8 seconds.
constexpr int kLongestReloadPower = 8;
constexpr double kInterstitialWaitSeconds = 3.0;
constexpr double kNoAdPanelSeconds = 1.5;
constexpr double kRewardedWaitSeconds = 5.0;
constexpr double kAppOpenPermitSeconds = 3.0;

// An event handler that only logs its line, whatever the event carries.
template <class... Args>
std::function<void(Args...)> logs(const char* line) {
    // The closure keeps the pointer, not a copy of the text, so the line must outlive the ad; the
    // string literals passed here do.
    return [line](Args...) { Log::info(line); };
}

// A negative value turns into a huge index in the cast, so the one comparison rejects values on
// both sides of the table. Callers get null for those and answer with an empty link.
const Profile* profileOf(AdsManagerR::Stores store) {
    const auto index = static_cast<std::size_t>(store);
    return index < kProfiles.size() ? &kProfiles[index] : nullptr;
}

}  // namespace

// The op names are also what invoke looks up, as plain strings. Renaming a request here means
// changing the string in onInitialised and in the failure path of that format, and the compiler
// will not point out a mismatch.
void AdsManagerR::reflect(engine::Reflector<AdsManagerR>& r) {
    r.field("admobAppID", &AdsManagerR::admobAppID)
        .field("admobBannerID", &AdsManagerR::admobBannerID)
        .field("admobRewardedID", &AdsManagerR::admobRewardedID)
        .field("admobAppOpenAdID", &AdsManagerR::admobAppOpenAdID)
        .field("admobInterstitialID1", &AdsManagerR::admobInterstitialID1)
        .field("admobBannerMRECID", &AdsManagerR::admobBannerMRECID)
        .field("isInterstitial1Loading", &AdsManagerR::isInterstitial1Loading)
        .field("isLoadingRewarded", &AdsManagerR::isLoadingRewarded)
        .field("isWaitingForRewarded", &AdsManagerR::isWaitingForRewarded)
        .field("bannerRefreshMultiplier", &AdsManagerR::bannerRefreshMultiplier)
        .field("mrecRefreshMultiplier", &AdsManagerR::mrecRefreshMultiplier)
        .field("interstitialRefreshMultiplier", &AdsManagerR::interstitialRefreshMultiplier)
        .field("rewardedRefreshMultiplier", &AdsManagerR::rewardedRefreshMultiplier)
        .field("appopenRefreshMultiplier", &AdsManagerR::appopenRefreshMultiplier)
        .field("selectStore", &AdsManagerR::selectStore)
        .field("usingRewardedAd", &AdsManagerR::usingRewardedAd)
        .field("usingBannerAd", &AdsManagerR::usingBannerAd)
        .field("usingMREC", &AdsManagerR::usingMREC)
        .field("MRECBannerPosition", &AdsManagerR::MRECBannerPosition)
        .field("isUsingAdaptiveBanner", &AdsManagerR::isUsingAdaptiveBanner)
        .field("selectAdmobAdPosition", &AdsManagerR::selectAdmobAdPosition)
        .field("loadingAdPanel", &AdsManagerR::loadingAdPanel)
        .field("noAdAvailablePanel", &AdsManagerR::noAdAvailablePanel)
        .field("BannerBackImage", &AdsManagerR::BannerBackImage)
        .field("privacyPolicyPages", &AdsManagerR::privacyPolicyPages)
        .field("developerIds", &AdsManagerR::developerIds)
        .field("sName", &AdsManagerR::sName)
        .field("isShowingAd", &AdsManagerR::isShowingAd)
        .field("isBannerShowing", &AdsManagerR::isBannerShowing)
        .field("isMRECShowing", &AdsManagerR::isMRECShowing)
        .field("showAppOpenAd", &AdsManagerR::showAppOpenAd)
        .field("isAdmobInitialized", &AdsManagerR::isAdmobInitialized)
        .field("userGrantedReward", &AdsManagerR::userGrantedReward)
        .op("ShowBanner", &AdsManagerR::ShowBanner)
        .op("HideBanner", &AdsManagerR::HideBanner)
        .op("ShowInterstitial", &AdsManagerR::ShowInterstitial)
        .op("IsInterstitialReady", &AdsManagerR::IsInterstitialReady)
        .op("PrivacyPolicy", &AdsManagerR::PrivacyPolicy)
        .op("MoreGames", &AdsManagerR::MoreGames)
        .op("RateUs", &AdsManagerR::RateUs)
        .op("ShowMREC", &AdsManagerR::ShowMREC)
        .op("HideMREC", &AdsManagerR::HideMREC)
        .op("FetchAndCheckRewardedAd", &AdsManagerR::FetchAndCheckRewardedAd)
        .op("GetReward", &AdsManagerR::GetReward)
        // Run by name by the initialisation and the reload rule.
        .op("RequestAdmobBanner", &AdsManagerR::RequestAdmobBanner)
        .op("RequestAdmobMREC", &AdsManagerR::RequestAdmobMREC)
        .op("RequestAdmobInterstitial", &AdsManagerR::RequestAdmobInterstitial)
        .op("RequestAdmobRewardedAd", &AdsManagerR::RequestAdmobRewardedAd)
        .op("RequestAppOpenAd", &AdsManagerR::RequestAppOpenAd);
}

// Page n lands at element n, which is what allows Profile::privacyPage to serve directly as the
// index.
std::vector<std::string> AdsManagerR::defaultPrivacyPolicyPages() {
    std::vector<std::string> pages;
    for (int page = 0; page < kPrivacyPageCount; ++page)
        pages.push_back("https://gravelight.example/privacy/p" + std::to_string(page) + ".html");
    return pages;
}

// One entry per row of kProfiles, in the same order. Entries 2 to 4 are names because those rows
// use AndroidByName; the others are numeric ids. Changing a row's page kind means changing its
// entry to match.
std::vector<std::string> AdsManagerR::defaultDeveloperIds() {
    return {"5550100000000000000", "5550100000000000001", "Gravelight Nights",
            "Gravelight Lanterns", "Gravelight Hollow",   "5550100000000000005",
            "5550100000000000006", "1555010007",          "1555010008",
            "1555010009"};
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void AdsManagerR::awake() {
    // A component that loses the claim stops before it registers a listener. onDestroy relies on
    // this: it takes a zero handle as the sign that there is nothing to tear down.
    if (!claimInstance(*this)) return;
    // The SDK holds its callbacks for as long as it likes and may run them after this component is
    // gone. They therefore capture a Ref and test it, here and in the loads and event handlers
    // below, rather than capturing the bare pointer.
    engine::Ref<AdsManagerR> self(this);
    appStateListener_ = AdsSdk::current().addAppStateListener([self](engine::ads::AppState state) {
        if (self) self->OnAppStateChanged(state);
    });
}

void AdsManagerR::onDestroy() {
    // Comes before the early return so that a manager destroyed while the loading panel is up does
    // not leave the game held.
    engine::Engine::current().setCovered(this, false);
    if (appStateListener_ == 0) return;
    AdsSdk::current().removeAppStateListener(appStateListener_);
    destroyView(bannerView);
    destroyView(bannerMREC);
    destroyAd(interstitial);
    destroyAd(rewardedAd);
    destroyAd(appOpenAd);
}

void AdsManagerR::start() {
    // Read once and used for each later app-open request, so those ads keep the orientation the
    // game started in. The banner, by contrast, reads the orientation anew at each request.
    appOpenAdOrientation = engine::Screen::orientation();
    // Set before any banner exists: the loaded handler hides a banner that arrives while this flag
    // is false.
    if (usingBannerAd) isBannerShowing = true;
    InitializeGoogleAds();
}

// Makes the grant a short pulse. The reward callback raises the flag and the next late update
// lowers it, so code that polls it has to look before then.
void AdsManagerR::lateUpdate() {
    if (userGrantedReward) userGrantedReward = false;
}

void AdsManagerR::InitializeGoogleAds() {
    engine::Ref<AdsManagerR> self(this);
    AdsSdk::current().initialize([self](const engine::ads::InitializationStatus& status) {
        if (self) self->onInitialised(status);
    });
}

// One ready adapter is enough to go on; with none, nothing is requested from here. The first
// requests are spread out: the interstitial at once, the banner after 0.5 s, the medium rectangle
// after 1 s and the app-open ad after 2 s. No rewarded ad is loaded ahead; the first request for
// one comes from FetchAndCheckRewardedAd.
void AdsManagerR::onInitialised(const engine::ads::InitializationStatus& status) {
    bool anyReady = false;
    for (const engine::ads::AdapterStatus& adapter : status) {
        if (adapter.state == engine::ads::AdapterState::Ready) {
            Log::error("Adapter: " + adapter.name + " is initialized.");
            anyReady = true;
        } else {
            Log::error("Adapter: " + adapter.name + " not ready.");
        }
    }
    if (!anyReady) return;
    isAdmobInitialized = true;
    RequestAdmobInterstitial();
    if (usingBannerAd) invoke("RequestAdmobBanner", 0.5f);
    if (usingMREC) invoke("RequestAdmobMREC", 1.f);
    invoke("RequestAppOpenAd", 2.f);
}

// ldexp(1, n) is 2 to the power n, so a count of 3 gives 8 s, and counts of 8 and above all give
// 256 s.
float AdsManagerR::reloadDelay(int multiplier) {
    return std::ldexp(1.f, std::min(kLongestReloadPower, multiplier));
}

// The count goes up before the delay is worked out. A successful load sets it to 1, so the first
// failure after that waits 4 s, the next 8 s, then 16 s, up to the cap. Each format passes its own
// counter, so a failing banner does not slow down the interstitial.
void AdsManagerR::applyReloadRule(int& multiplier, std::string_view request) {
    ++multiplier;
    invoke(request, reloadDelay(multiplier));
}

// ---------------------------------------------------------------------------------------------
// Links

std::string AdsManagerR::privacyPolicyLink(Stores store) const {
    const Profile* profile = profileOf(store);
    if (!profile) return {};
    const auto page = static_cast<std::size_t>(profile->privacyPage);
    // The page list is a reflected field and may be shorter than the table expects; a missing page
    // gives an empty link instead of a read past the end.
    return page < privacyPolicyPages.size() ? privacyPolicyPages[page] : std::string();
}

std::string AdsManagerR::moreGamesLink(Stores store) const {
    const Profile* profile = profileOf(store);
    const auto index = static_cast<std::size_t>(store);
    // Both bounds matter: the table has a fixed size, while developerIds is a field whose length
    // can differ from it.
    if (!profile || index >= developerIds.size()) return {};
    const std::string& developer = developerIds[index];
    switch (profile->developerPage) {
        case DeveloperPage::AndroidById:
            return storeLinks::androidDeveloperPageById(developer);
        case DeveloperPage::AndroidByName:
            return storeLinks::androidDeveloperPageByName(developer);
        case DeveloperPage::IPhone:
            return storeLinks::iPhoneDeveloperPage(developer);
    }
    // Reached only by a developerPage value outside the three cases.
    return {};
}

void AdsManagerR::PrivacyPolicy() {
    engine::Application::openURL(privacyPolicyLink(selectStore));
}

void AdsManagerR::MoreGames() {
    engine::Application::openURL(moreGamesLink(selectStore));
}

// Does nothing on platforms other than Android. The page comes from the running application's own
// identifier, so selectStore plays no part here.
void AdsManagerR::RateUs() {
    if (engine::Application::platform() != engine::PlatformKind::Android) return;
    engine::Application::openURL(storeLinks::androidAppPage(engine::Application::identifier()));
}

// ---------------------------------------------------------------------------------------------
// Shared by the formats

bool AdsManagerR::canShow(const std::shared_ptr<FullScreenAd>& ad) {
    // The null test comes first, so callers can pass a slot that was never filled or has been
    // emptied.
    return ad && ad->canShowAd();
}

// Takes the slot by reference and empties it after telling the SDK to destroy the ad. A second
// call finds null and does nothing, so the request and close paths can both call it without
// checking.
void AdsManagerR::destroyAd(std::shared_ptr<FullScreenAd>& ad) {
    if (!ad) return;
    ad->destroy();
    ad.reset();
}

void AdsManagerR::destroyView(std::shared_ptr<engine::ads::BannerView>& view) {
    if (!view) return;
    view->destroy();
    view.reset();
}

// Events belong to the single ad object, so each newly loaded ad has to come through here;
// handlers set on the previous ad do not carry over.
void AdsManagerR::RegisterEventHandlers(FullScreenAd& ad) {
    switch (ad.format()) {
        case engine::ads::AdFormat::Interstitial:
            registerInterstitialHandlers(ad);
            break;
        case engine::ads::AdFormat::Rewarded:
            registerRewardedHandlers(ad);
            break;
        case engine::ads::AdFormat::AppOpen:
            registerAppOpenHandlers(ad);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Banner and medium rectangle

void AdsManagerR::RequestAdmobBanner() {
    // The old view goes first, so a retry or a repeated request leaves one banner rather than two
    // on top of each other.
    destroyView(bannerView);
    // The adaptive size is worked out from the screen as it is now, so a banner requested after a
    // rotation fits the new width.
    const engine::ads::AdSize size =
        isUsingAdaptiveBanner ? engine::ads::AdSize::anchoredAdaptive(engine::Screen::orientation(),
                                                                      engine::Screen::width())
                              : engine::ads::AdSize::standardBanner();
    bannerView = AdsSdk::current().createBannerView(admobBannerID, size, selectAdmobAdPosition);
    bannerView->loadAd(AdRequest{});
    ListenToAdEvents();
}

void AdsManagerR::RequestAdmobMREC() {
    destroyView(bannerMREC);
    bannerMREC = AdsSdk::current().createBannerView(
        admobBannerMRECID, engine::ads::AdSize::mediumRectangle(), MRECBannerPosition);
    bannerMREC->loadAd(AdRequest{});
    ListenToAdEventsmrec();
}

void AdsManagerR::ListenToAdEvents() {
    engine::Ref<AdsManagerR> self(this);
    engine::ads::BannerEvents& events = bannerView->events;
    events.loaded = [self] {
        Log::info("BANNER AD IS LOADED");
        if (!self) return;
        self->bannerRefreshMultiplier = 1;
        // HideBanner may have been called while the load was running. Calling it again now that
        // there is a view hides the late arrival along with its background.
        if (!self->isBannerShowing && self->bannerView) self->HideBanner();
    };
    events.loadFailed = [self](const AdError&) {
        Log::info("BANNER AD IS FAILED TO LOAD");
        if (!self) return;
        // Emptying the slot makes ShowBanner request a new banner, where it would otherwise show a
        // view that holds no ad. The scheduled retry runs either way.
        destroyView(self->bannerView);
        self->applyReloadRule(self->bannerRefreshMultiplier, "RequestAdmobBanner");
    };
    events.paid = logs<const AdValue&>("BANNER AD IS PAID");
    events.impressionRecorded = logs<>("BANNER AD IS IMPRESSION IS RECORDED");
    events.clicked = logs<>("BANNER AD IS CLICKED");
    events.fullScreenContentOpened = logs<>("BANNER AD IS FULL SCREEN CONTENT OPENED");
    events.fullScreenContentClosed = logs<>("BANNER AD IS FULL SCREEN CONTENT CLOSED");
}

void AdsManagerR::ListenToAdEventsmrec() {
    engine::Ref<AdsManagerR> self(this);
    engine::ads::BannerEvents& events = bannerMREC->events;
    events.loaded = [self] {
        Log::info("MREC AD IS LOADED");
        if (!self) return;
        self->mrecRefreshMultiplier = 1;
        // The medium rectangle has no background image to switch off and its flag is already
        // false, so hiding the view is enough.
        if (self->bannerMREC && !self->isMRECShowing) self->bannerMREC->hide();
    };
    events.loadFailed = [self](const AdError&) {
        Log::info("MREC AD IS FAIL TO LOADED");
        if (!self) return;
        destroyView(self->bannerMREC);
        self->applyReloadRule(self->mrecRefreshMultiplier, "RequestAdmobMREC");
    };
    events.paid = logs<const AdValue&>("MREC AD IS PAID");
    events.impressionRecorded = logs<>("MREC AD IMPRESSION IS RECORDED");
    events.clicked = logs<>("MREC AD IS ON AD IS CLICKED");
    events.fullScreenContentOpened = logs<>("MREC AD IS FULL SCREEN CONTENT IS OPENED");
    events.fullScreenContentClosed = logs<>("MREC AD IS FULL SCREEN CONTENT IS CLOSED");
}

// The flag is set before the request in the else branch, because the loaded handler reads it to
// decide whether the new banner stays visible.
void AdsManagerR::ShowBanner() {
    engine::show(BannerBackImage, true);
    isBannerShowing = true;
    if (bannerView) {
        bannerView->show();
    } else {
        RequestAdmobBanner();
    }
}

// Also works while no view exists: the cleared flag is remembered, and the loaded handler applies
// it when the banner arrives.
void AdsManagerR::HideBanner() {
    isBannerShowing = false;
    engine::show(BannerBackImage, false);
    if (bannerView) bannerView->hide();
}

// Without a view this just records the wish, and the rectangle then stays visible when its load
// completes. Unlike ShowBanner it makes no request of its own, so it depends on the one from
// onInitialised or from the reload rule.
void AdsManagerR::ShowMREC() {
    isMRECShowing = true;
    if (bannerMREC) bannerMREC->show();
}

void AdsManagerR::HideMREC() {
    isMRECShowing = false;
    if (bannerMREC) bannerMREC->hide();
}

// ---------------------------------------------------------------------------------------------
// Interstitial

bool AdsManagerR::IsInterstitialReady() {
    return canShow(interstitial);
}

void AdsManagerR::RequestAdmobInterstitial() {
    // The retry timer, ShowInterstitial and interstitialGone can all ask for a load. This line
    // turns the extra calls into no-ops while an ad is ready or on its way.
    if (canShow(interstitial) || isInterstitial1Loading) return;
    destroyAd(interstitial);
    // Raised before the load call: set afterwards, it would stay true for good if the callback ran
    // during the call.
    isInterstitial1Loading = true;
    engine::Ref<AdsManagerR> self(this);
    AdsSdk::current().loadInterstitial(
        admobInterstitialID1, AdRequest{},
        [self](std::shared_ptr<FullScreenAd> ad, const FullScreenLoadResult& error) {
            if (self) self->onInterstitialLoaded(std::move(ad), error.has_value());
        });
}

void AdsManagerR::onInterstitialLoaded(std::shared_ptr<FullScreenAd> ad, bool failed) {
    // A load that reports no error but delivers no ad counts as a failure too, so the code below
    // can dereference the pointer.
    if (failed || !ad) {
        Log::info("InterstitialAd FAILED TO LOAD");
        applyReloadRule(interstitialRefreshMultiplier, "RequestAdmobInterstitial");
        // Has to be cleared on failure as well, or the scheduled retry would return at its own
        // guard and no interstitial would load again.
        isInterstitial1Loading = false;
        return;
    }
    Log::info("InterstitialAd IS LOAD");
    isInterstitial1Loading = false;
    interstitial = std::move(ad);
    RegisterEventHandlers(*interstitial);
    interstitialRefreshMultiplier = 1;
}

void AdsManagerR::registerInterstitialHandlers(FullScreenAd& ad) {
    engine::Ref<AdsManagerR> self(this);
    engine::ads::FullScreenEvents& events = ad.events;
    events.paid = logs<const AdValue&>("InterstitialAd  PAIDED");
    events.impressionRecorded = logs<>("InterstitialAd  IMPRESSION RECORDED");
    events.clicked = logs<>("InterstitialAd AD CLICKED ");
    events.fullScreenContentOpened = logs<>("InterstitialAd FULL SCREEN CONTENT OPENED ");
    events.fullScreenContentClosed = [self] {
        Log::info("InterstitialAd FULL SCREEN CONTENT CLOSED ");
        if (self) self->interstitialGone();
    };
    events.fullScreenContentFailed = [self](const AdError&) {
        Log::info("InterstitialAd FULL SCREEN CONTENT FAILED ");
        Log::info("Failedtoload==InterstitialAd");
        if (self) self->interstitialGone();
    };
}

// After a close or a failed show: a fresh interstitial, and the app-open ad allowed again soon.
void AdsManagerR::interstitialGone() {
    // The slot is emptied before the new request, since RequestAdmobInterstitial returns early
    // while the held ad still says it can be shown. The sequence at the end gives back the
    // app-open permission that ShowingInterstitial took.
    destroyAd(interstitial);
    showLoadingAdPanel(false);
    RequestAdmobInterstitial();
    startSequence(PermitAppOpenAdShow());
}

// The black panel covers the game from the moment an ad is awaited, so the game holds from then
// on, as it does under the ad itself: the player loses no time to an ad, nor to waiting for one.
void AdsManagerR::showLoadingAdPanel(bool shown) {
    // With no panel assigned the cover is skipped as well, so the game is not held while an ad is
    // awaited.
    if (!loadingAdPanel) return;
    loadingAdPanel->setActive(shown);
    engine::Engine::current().setCovered(this, shown);
}

// Shows an ad just when one is already loaded. Otherwise the call starts a load, which serves a
// later call, and the player sees nothing; before initialisation it does not even do that.
void AdsManagerR::ShowInterstitial() {
    if (IsInterstitialReady()) {
        showLoadingAdPanel(true);
        startSequence(ShowingInterstitial());
    } else if (isAdmobInitialized) {
        RequestAdmobInterstitial();
    }
}

engine::Sequence AdsManagerR::ShowingInterstitial() {
    // Real time: the caller may pause the game or load another scene meanwhile.
    co_await engine::waitReal(kInterstitialWaitSeconds);
    // Withdrawn right before the show, because coming back from the ad can count as a return to
    // the foreground, and OnAppStateChanged would answer that with an app-open ad.
    showAppOpenAd = false;
    // The ad was ready when the wait began but may have gone in the three seconds since, so it is
    // tested again.
    if (canShow(interstitial)) {
        interstitial->show();
    } else {
        showLoadingAdPanel(false);
        startSequence(HideNoAdPanel());
    }
}

engine::Sequence AdsManagerR::HideNoAdPanel() {
    engine::show(noAdAvailablePanel, true);
    co_await engine::wait(kNoAdPanelSeconds);
    engine::show(noAdAvailablePanel, false);
}

// ---------------------------------------------------------------------------------------------
// Rewarded

void AdsManagerR::RequestAdmobRewardedAd() {
    if (canShow(rewardedAd)) return;
    // While this is true, FetchAndCheckRewardedAd ignores calls. onRewardedLoaded clears it on
    // success and on failure alike.
    isLoadingRewarded = true;
    destroyAd(rewardedAd);
    engine::Ref<AdsManagerR> self(this);
    AdsSdk::current().loadRewarded(
        admobRewardedID, AdRequest{},
        [self](std::shared_ptr<FullScreenAd> ad, const FullScreenLoadResult& error) {
            if (self) self->onRewardedLoaded(std::move(ad), error.has_value());
        });
}

void AdsManagerR::onRewardedLoaded(std::shared_ptr<FullScreenAd> ad, bool failed) {
    if (failed || !ad) {
        Log::info("REWARDED AD NOT LOADED");
        applyReloadRule(rewardedRefreshMultiplier, "RequestAdmobRewardedAd");
        isLoadingRewarded = false;
        return;
    }
    isLoadingRewarded = false;
    Log::info("REWARDED AD LOADED");
    rewardedAd = std::move(ad);
    RegisterEventHandlers(*rewardedAd);
    rewardedRefreshMultiplier = 1;
}

void AdsManagerR::registerRewardedHandlers(FullScreenAd& ad) {
    engine::Ref<AdsManagerR> self(this);
    engine::ads::FullScreenEvents& events = ad.events;
    events.paid = logs<const AdValue&>("REWARDED AD IS PAID");
    events.impressionRecorded = logs<>("REWARDED AD IMPRESSION IS RECORDED");
    events.clicked = logs<>("REWARDED AD CLICKED");
    events.fullScreenContentOpened = logs<>("REWARDED AD FULL SCREEN CONTENTED IS OPEN");
    events.fullScreenContentClosed = [self] {
        Log::info("REWARDED AD FULL SCREEN CONTENTED IS CLOSED");
        if (!self) return;
        // The order matters as it does for the interstitial: the used ad must leave the slot, or
        // the request below could return without loading. Loading straight away means the next
        // reward can often start without the five-second wait.
        destroyAd(self->rewardedAd);
        self->RequestAdmobRewardedAd();
        self->showLoadingAdPanel(false);
    };
    events.fullScreenContentFailed =
        logs<const AdError&>("REWARDED AD FULL SCREEN CONTENTED FAILED TO SHOW");
}

// Takes one of three paths. A ready ad is shown at once; a call during a load is dropped without a
// panel; otherwise the panel goes up, a load starts if the SDK is initialised, and the outcome is
// decided five seconds later.
void AdsManagerR::FetchAndCheckRewardedAd(std::string rewardID) {
    if (canShow(rewardedAd)) {
        ShowRewardedAd(rewardID);
        return;
    }
    if (isLoadingRewarded) return;
    showLoadingAdPanel(true);
    if (isAdmobInitialized && !isLoadingRewarded) RequestAdmobRewardedAd();
    startSequence(Wait5SecondsForRewardedAd(rewardID));
}

// The string is taken by value because the sequence outlives the call that starts it; a reference
// could dangle after the co_await. The wait runs its full length even if the ad arrives after one
// second, and an ad that arrives too late stays in its slot for the next call.
engine::Sequence AdsManagerR::Wait5SecondsForRewardedAd(std::string s) {
    isWaitingForRewarded = true;
    co_await engine::wait(kRewardedWaitSeconds);
    isWaitingForRewarded = false;
    showLoadingAdPanel(false);
    if (canShow(rewardedAd)) {
        ShowRewardedAd(s);
    } else {
        startSequence(HideNoAdPanel());
    }
}

void AdsManagerR::ShowRewardedAd(std::string hinAnim) {
    sName = std::move(hinAnim);
    if (!canShow(rewardedAd)) {
        startSequence(PermitAppOpenAdShow());
        return;
    }
    showAppOpenAd = false;
    engine::Ref<AdsManagerR> self(this);
    // The grant hangs on the SDK's reward callback and not on the close event, so an ad closed
    // before the reward is earned leaves the flag down. The amount carried by the reward is not
    // used.
    rewardedAd->show([self](const engine::ads::Reward&) {
        if (self) self->userGrantedReward = true;
    });
}

// ---------------------------------------------------------------------------------------------
// App-open

bool AdsManagerR::IsAdAvailableAppOpen() const {
    return canShow(appOpenAd);
}

// Has no readiness check, unlike the interstitial and rewarded requests: an app-open ad still held
// is thrown away and replaced.
void AdsManagerR::RequestAppOpenAd() {
    destroyAd(appOpenAd);
    engine::Ref<AdsManagerR> self(this);
    AdsSdk::current().loadAppOpen(
        admobAppOpenAdID, appOpenAdOrientation, AdRequest{},
        [self](std::shared_ptr<FullScreenAd> ad, const FullScreenLoadResult& error) {
            if (self) self->onAppOpenLoaded(std::move(ad), error.has_value());
        });
}

void AdsManagerR::onAppOpenLoaded(std::shared_ptr<FullScreenAd> ad, bool failed) {
    if (failed || !ad) {
        Log::info("APP OPEN AD FAILED TO LOAD");
        applyReloadRule(appopenRefreshMultiplier, "RequestAppOpenAd");
        return;
    }
    Log::info("APP OPEN AD IS LOADED");
    // Two loads in flight both report; the one held before is the manager's to destroy.
    destroyAd(appOpenAd);
    appOpenAd = std::move(ad);
    RegisterEventHandlers(*appOpenAd);
    appopenRefreshMultiplier = 1;
}

void AdsManagerR::registerAppOpenHandlers(FullScreenAd& ad) {
    engine::Ref<AdsManagerR> self(this);
    engine::ads::FullScreenEvents& events = ad.events;
    events.paid = logs<const AdValue&>("APP OPEN AD IS PAID");
    events.impressionRecorded = logs<>("APP OPEN AD IS IMPRESSION RECORDED");
    events.clicked = logs<>("APP OPEN AD IS CLICKED");
    events.fullScreenContentOpened = [self] {
        Log::info("APP OPEN AD IS FULL SCREEN CONTENT OPEN");
        if (self) self->isShowingAd = true;
    };
    events.fullScreenContentClosed = [self] {
        Log::info("APP OPEN AD IS FULL SCREEN CONTENT CLOSED");
        if (!self) return;
        destroyAd(self->appOpenAd);
        // Lowered once the ad is gone, since ShowAdIfAvailable refuses to open another while it is
        // set. The permission follows separately, after the delay in PermitAppOpenAdShow.
        self->isShowingAd = false;
        self->RequestAppOpenAd();
        self->startSequence(self->PermitAppOpenAdShow());
    };
    events.fullScreenContentFailed = [self](const AdError&) {
        Log::info("Failedtoload==AppOpenAd");
        if (!self) return;
        // Nothing was shown: the permission the show took is given back as it was.
        self->showAppOpenAd = true;
        destroyAd(self->appOpenAd);
        self->RequestAppOpenAd();
    };
}

engine::Sequence AdsManagerR::PermitAppOpenAdShow() {
    co_await engine::wait(kAppOpenPermitSeconds);
    showAppOpenAd = true;
}

// Returning to the foreground with no ad loaded shows nothing and requests nothing; loading is
// left to the initial request, the reload rule and the handlers of the previous ad.
void AdsManagerR::OnAppStateChanged(engine::ads::AppState state) {
    Log::info("App State changed to : " + std::string(engine::ads::appStateName(state)));
    if (state == engine::ads::AppState::Foreground && canShow(appOpenAd)) ShowAdIfAvailable();
}

void AdsManagerR::ShowAdIfAvailable() {
    // isShowingAd is raised by the app-open ad's own events, so it does not cover the other
    // formats. Those hold this ad back through showAppOpenAd.
    if (!showAppOpenAd || isShowingAd || !canShow(appOpenAd)) return;
    // The permission goes while the ad is up and comes back 3 s after it closes, like after an
    // interstitial: the return to the game that follows the close is itself a return to the
    // foreground, and must not open the next app-open ad straight away.
    showAppOpenAd = false;
    appOpenAd->show();
}
