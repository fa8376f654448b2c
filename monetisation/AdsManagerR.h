#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Registry.h"
#include "platform/core/Singleton.h"
#include "platform/render/Screen.h"

// The one behaviour through which the game uses advertising: the banner and the medium
// rectangle, the interstitial, the rewarded and the app-open ad, each kept loaded by the same
// reload rule, and the store and web links. It outlives scene loads, so the one made in the first
// scene serves every later scene. Its behaviour starts disabled in the first scene: the privacy
// acceptance enables it, and its start initialises the ads SDK.
class AdsManagerR : public engine::Behaviour, public engine::KeptSingleton<AdsManagerR> {
public:
    // The publisher profiles whose privacy-policy and more-games pages the links open.
    enum class Stores {
        Orchidvale,
        Quarrystone,
        Rivermint,
        Saltmarsh,
        Thornapple,
        Umberlight,
        Velvetoak,
        Willowcrest,
        Yarrowfield,
        Zephyrlane,
    };
    static constexpr int kStoreCount = 10;
    static constexpr int kPrivacyPageCount = 9;
    using RewardMethod = std::function<void()>;

    std::string admobAppID;
    std::string admobBannerID;
    std::string admobRewardedID;
    std::string admobAppOpenAdID;
    std::string admobInterstitialID1;
    std::string admobBannerMRECID;
    bool isInterstitial1Loading = false;
    bool isLoadingRewarded = false;
    bool isWaitingForRewarded = false;
    bool isWaitingForNoAdAvailable = false;
    int bannerRefreshMultiplier = 1;
    int mrecRefreshMultiplier = 1;
    int interstitialRefreshMultiplier = 1;
    int rewardedRefreshMultiplier = 1;
    int appopenRefreshMultiplier = 1;
    Stores selectStore = Stores::Orchidvale;
    bool usingRewardedAd = false;
    bool usingBannerAd = true;
    bool usingMREC = false;
    engine::ads::AdPosition MRECBannerPosition = engine::ads::AdPosition::Center;
    bool isUsingAdaptiveBanner = false;
    engine::ads::AdPosition selectAdmobAdPosition = engine::ads::AdPosition::Bottom;
    engine::ScreenOrientation appOpenAdOrientation = engine::ScreenOrientation::LandscapeLeft;
    engine::Ref<engine::SceneObject> loadingAdPanel;
    engine::Ref<engine::SceneObject> noAdAvailablePanel;
    engine::Ref<engine::SceneObject> BannerBackImage;
    std::string sName;
    bool isShowingAd = false;
    bool isBannerShowing = false;
    bool isMRECShowing = false;
    std::shared_ptr<engine::ads::BannerView> bannerView;
    std::shared_ptr<engine::ads::BannerView> bannerMREC;
    std::shared_ptr<engine::ads::FullScreenAd> interstitial;
    std::shared_ptr<engine::ads::FullScreenAd> appOpenAd;
    std::shared_ptr<engine::ads::FullScreenAd> rewardedAd;
    bool showAppOpenAd = true;
    bool isAdmobInitialized = false;
    bool userGrantedReward = false;
    RewardMethod rewardMethod;
    std::string temp;

    // The publisher's pages: privacy policies P0 to P8, and per profile the developer id (a
    // number on the Android store for some profiles, a name for others, an id on the iPhone
    // store for the last three). Scene settings; the defaults are placeholders of ours.
    std::vector<std::string> privacyPolicyPages = defaultPrivacyPolicyPages();
    std::vector<std::string> developerIds = defaultDeveloperIds();

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;
    // The manager's retries and waits are its own: they go on while the game holds under an ad.
    bool countsTimeThroughHold() const override { return true; }

    // --- what the rest of the game calls
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    bool IsInterstitialReady();
    void PrivacyPolicy();
    void MoreGames();
    void RateUs();
    void ShowMREC();
    void HideMREC();
    void FetchAndCheckRewardedAd(std::string rewardID);
    void GetReward() {}
    bool IsAdAvailableAppOpen() const;

    // The two pages of a profile; empty for a value outside the table.
    std::string privacyPolicyLink(Stores store) const;
    std::string moreGamesLink(Stores store) const;

    static void reflect(engine::Reflector<AdsManagerR>& r);

private:
    // The delay before a failed load of a format is tried again, by its increased multiplier.
    static float reloadDelay(int multiplier);
    static std::vector<std::string> defaultPrivacyPolicyPages();
    static std::vector<std::string> defaultDeveloperIds();

    void InitializeGoogleAds();
    void onInitialised(const engine::ads::InitializationStatus& status);
    void applyReloadRule(int& multiplier, std::string_view request);

    // Banner and medium rectangle.
    void RequestAdmobBanner();
    void RequestAdmobMREC();
    void ListenToAdEvents();
    void ListenToAdEventsmrec();

    // Interstitial and rewarded.
    void RequestAdmobInterstitial();
    void onInterstitialLoaded(std::shared_ptr<engine::ads::FullScreenAd> ad, bool failed);
    engine::Sequence ShowingInterstitial();
    engine::Sequence HideNoAdPanel();
    void RequestAdmobRewardedAd();
    void onRewardedLoaded(std::shared_ptr<engine::ads::FullScreenAd> ad, bool failed);
    engine::Sequence Wait5SecondsForRewardedAd(std::string s);
    void ShowRewardedAd(std::string hinAnim);
    void interstitialGone();
    void showLoadingAdPanel(bool shown);

    // App-open.
    void RequestAppOpenAd();
    void onAppOpenLoaded(std::shared_ptr<engine::ads::FullScreenAd> ad, bool failed);
    engine::Sequence PermitAppOpenAdShow();
    void OnAppStateChanged(engine::ads::AppState state);
    void ShowAdIfAvailable();

    void RegisterEventHandlers(engine::ads::FullScreenAd& ad);
    void registerInterstitialHandlers(engine::ads::FullScreenAd& ad);
    void registerRewardedHandlers(engine::ads::FullScreenAd& ad);
    void registerAppOpenHandlers(engine::ads::FullScreenAd& ad);
    static bool canShow(const std::shared_ptr<engine::ads::FullScreenAd>& ad);
    static void destroyAd(std::shared_ptr<engine::ads::FullScreenAd>& ad);
    static void destroyView(std::shared_ptr<engine::ads::BannerView>& view);

    int appStateListener_ = 0;
};

namespace engine {
template <>
struct EnumNames<AdsManagerR::Stores> {
    static constexpr std::array<std::pair<const char*, AdsManagerR::Stores>, 10> names{{
        {"Orchidvale", AdsManagerR::Stores::Orchidvale},
        {"Quarrystone", AdsManagerR::Stores::Quarrystone},
        {"Rivermint", AdsManagerR::Stores::Rivermint},
        {"Saltmarsh", AdsManagerR::Stores::Saltmarsh},
        {"Thornapple", AdsManagerR::Stores::Thornapple},
        {"Umberlight", AdsManagerR::Stores::Umberlight},
        {"Velvetoak", AdsManagerR::Stores::Velvetoak},
        {"Willowcrest", AdsManagerR::Stores::Willowcrest},
        {"Yarrowfield", AdsManagerR::Stores::Yarrowfield},
        {"Zephyrlane", AdsManagerR::Stores::Zephyrlane},
    }};
};
}  // namespace engine

// What every caller in the game does: the ad manager, when there is one.
template <class Call>
void withAds(Call call) {
    if (AdsManagerR* ads = AdsManagerR::instance.get()) call(*ads);
}
