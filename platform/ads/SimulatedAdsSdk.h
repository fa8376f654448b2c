#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ads/AdsConfig.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace engine::ads {

// The ads SDK of the desktop and the tests: it behaves as a phone's SDK does, with the fill,
// latencies and consent answers of its configuration (AdsConfig), and never goes on the network.
//
// Each call that reports back posts its callback with a due time on the engine's real clock; the
// frame hook delivers the callbacks that are due, in the order they were posted, at the start of
// the next frame at the earliest. Headless, real time is the fixed frame step, so the same run
// always hears the same callbacks in the same frames.
//
// A full-screen ad or the consent form on the screen covers it: a cover above every canvas takes
// the pointer until it is gone. The SDK's app-state notification reports the application's own
// background and foreground, and also the background while a full-screen ad is up and the
// foreground when it closes, as the phone's activity is paused under the ad.
class SimulatedAdsSdk : public AdsSdk, public System {
public:
    // A full-screen ad can no longer be shown this long after it loaded (app-open ads only).
    static constexpr double kAppOpenExpirySeconds = 4.0 * 3600.0;
    // What an impression pays, in millionths of a dollar: a banner's; a full-screen ad pays ten.
    static constexpr std::int64_t kImpressionValueMicros = 1200;

    static AdError noFill() { return {3, "No fill."}; }

    SimulatedAdsSdk();
    ~SimulatedAdsSdk() override;
    SimulatedAdsSdk(const SimulatedAdsSdk&) = delete;
    SimulatedAdsSdk& operator=(const SimulatedAdsSdk&) = delete;

    // The configuration file the next SDK made in this context reads; empty (the default) means
    // ads.json in the running engine's content folder. A file that cannot be read or does not fit
    // is logged and the SDK runs on the defaults.
    static void setConfigFile(std::filesystem::path file);
    static const std::filesystem::path& configFile();

    static constexpr SystemOrder order = SystemOrder::Ads;

    // The input phase, at the frame boundary: delivers the SDK's callbacks that are due by now.
    void input() override;

    // --- AdsSdk
    void initialize(InitializationDone done) override;
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          FullScreenLoaded loaded) override;
    void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                      FullScreenLoaded loaded) override;
    void loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, FullScreenLoaded loaded) override;
    int addAppStateListener(AppStateListener listener) override;
    void removeAppStateListener(int id) override;
    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  ConsentInfoUpdated done) override;
    bool isConsentFormAvailable() const override;
    ConsentStatus consentStatus() const override { return config_.consent.status; }
    void loadConsentForm(ConsentFormLoaded loaded) override;

    // --- what scenarios and tests change and read
    AdsConfig& config() { return config_; }
    const AdsConfig& config() const { return config_; }
    void setAdaptersReady(bool ready);
    // The user closes the full-screen ad on the screen, if there is one.
    void closeFullScreenAd();
    bool isFullScreenAdOnScreen() const { return fullScreenOnScreen_ != nullptr; }
    bool isConsentFormOnScreen() const { return consentFormOnScreen_; }
    // Load requests made so far, per format.
    int loadsOf(AdFormat format) const { return loads_[static_cast<std::size_t>(format)]; }
    int consentFormLoads() const { return consentFormLoads_; }
    int consentFormShows() const { return consentFormShows_; }
    const ConsentRequestParameters& lastConsentParameters() const { return consentParameters_; }

    // --- for the simulated ads and form
    // Runs `callback` at the first frame boundary `delaySeconds` of real time from now.
    void post(double delaySeconds, std::function<void()> callback);
    double now() const;
    // `close` is what the user's close does to it.
    void fullScreenOpened(const void* ad, std::function<void()> close);
    void fullScreenGone(const void* ad);
    const void* fullScreenOnScreen() const { return fullScreenOnScreen_; }
    void setConsentFormOnScreen(bool onScreen);
    void countConsentFormShow() { ++consentFormShows_; }
    void notifyAppState(AppState state);
    std::weak_ptr<char> lifeToken() const { return life_; }

private:
    struct Posted {
        double due;
        std::uint64_t order;
        std::function<void()> callback;
    };

    void loadFullScreen(AdFormat format, FullScreenLoaded loaded);
    void countLoad(AdFormat format) { ++loads_[static_cast<std::size_t>(format)]; }
    void updateCover();
    SceneObject& makeCover(Engine& engine);

    AdsConfig config_;
    std::vector<Posted> posted_;
    std::uint64_t nextOrder_ = 0;
    std::vector<std::pair<int, AppStateListener>> appStateListeners_;
    int nextListenerId_ = 1;
    int applicationListener_ = 0;
    std::array<int, 5> loads_{};
    bool consentInfoUpdated_ = false;
    int consentFormLoads_ = 0;
    int consentFormShows_ = 0;
    ConsentRequestParameters consentParameters_;
    const void* fullScreenOnScreen_ = nullptr;
    std::function<void()> closeOnScreen_;
    bool consentFormOnScreen_ = false;
    Ref<SceneObject> cover_;
    Ref<Text> coverLabel_;
    Ref<SceneObject> coverClose_;
    // Ads and forms the game still holds check this before they post: after the SDK is gone
    // they report nothing.
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace engine::ads
