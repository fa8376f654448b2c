#pragma once

#include <memory>
#include <string>

#include "platform/ads/FullScreenAd.h"
#include "platform/ads/SdkLink.h"

namespace engine::ads {

// An interstitial, rewarded or app-open ad of the simulated SDK. Shown, it covers the screen,
// opens, records its impression and pays, and closes by itself after the configured time or
// when the user closes it; a rewarded ad earns its reward as it closes. A show is refused when
// the ad was shown already, has expired, another ad is up, or its format is set to fail shows.
class SimulatedFullScreenAd : public FullScreenAd,
                              public std::enable_shared_from_this<SimulatedFullScreenAd> {
public:
    SimulatedFullScreenAd(SimulatedAdsSdk& sdk, AdFormat format)
        : link_(sdk), format_(format), loadedAt_(sdk.now()) {}

    AdFormat format() const override { return format_; }
    bool canShowAd() const override;
    void show(RewardEarned rewardEarned) override;
    void destroy() override;

    // The user is done with it, or it closed by itself.
    void close();

private:
    void opened();
    std::string refusalToShow(const SimulatedAdsSdk& sdk) const;
    void postFailure(std::string message);

    SdkLink link_;
    AdFormat format_;
    double loadedAt_;
    bool shown_ = false;
    bool destroyed_ = false;
    RewardEarned rewardEarned_;
};

}  // namespace engine::ads
