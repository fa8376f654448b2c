#pragma once

#include <functional>

#include "platform/ads/AdTypes.h"

namespace engine::ads {

// The handlers a full-screen ad calls, each at a frame boundary on the main loop.
struct FullScreenEvents {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenContentOpened;
    std::function<void()> fullScreenContentClosed;
    std::function<void(const AdError&)> fullScreenContentFailed;
};

// A loaded interstitial, rewarded or app-open ad. It can be shown once; an app-open ad also
// stops being showable some hours after it loaded. After destroy() it reports nothing more.
class FullScreenAd {
public:
    using RewardEarned = std::function<void(const Reward&)>;

    virtual ~FullScreenAd() = default;

    virtual AdFormat format() const = 0;
    virtual bool canShowAd() const = 0;
    // A rewarded ad calls `rewardEarned` when the user has watched enough; the others ignore it.
    virtual void show(RewardEarned rewardEarned = {}) = 0;
    virtual void destroy() = 0;

    FullScreenEvents events;
};

}  // namespace engine::ads
