#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/BannerView.h"
#include "platform/ads/ConsentForm.h"
#include "platform/ads/FullScreenAd.h"

namespace engine::ads {

// The mobile ads SDK as the game uses it: initialisation, banner views, full-screen ads, the
// app's foreground and background notification and the consent service. A binding to a phone's
// SDK implements this; the desktop and the tests run the simulated one (SimulatedAdsSdk).
//
// Every callback arrives on the main loop at a frame boundary, never inside the call that caused
// it, so a handler may freely show and hide scene objects and schedule operations.
class AdsSdk {
public:
    using InitializationDone = std::function<void(const InitializationStatus&)>;
    using FullScreenLoaded =
        std::function<void(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error)>;
    using AppStateListener = std::function<void(AppState)>;
    using ConsentInfoUpdated = std::function<void(const std::optional<FormError>& error)>;
    using ConsentFormLoaded = std::function<void(std::shared_ptr<ConsentForm> form,
                                                 const std::optional<FormError>& error)>;

    virtual ~AdsSdk() = default;

    // The SDK of the running engine.
    static AdsSdk& current();

    virtual void initialize(InitializationDone done) = 0;

    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  FullScreenLoaded loaded) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                              FullScreenLoaded loaded) = 0;
    virtual void loadAppOpen(const std::string& adUnitId, ScreenOrientation orientation,
                             const AdRequest& request, FullScreenLoaded loaded) = 0;

    // Returns an id for removeAppStateListener.
    virtual int addAppStateListener(AppStateListener listener) = 0;
    virtual void removeAppStateListener(int id) = 0;

    virtual void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          ConsentInfoUpdated done) = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual void loadConsentForm(ConsentFormLoaded loaded) = 0;
};

}  // namespace engine::ads
