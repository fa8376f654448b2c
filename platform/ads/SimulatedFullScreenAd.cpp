/*
 * Takes a loaded ad through its one showing. An accepted show registers the ad with the SDK and
 * posts two callbacks, the opening and the timed close. The timer and the user both end it through
 * close(), which goes on only while the SDK names this ad as the one on screen.
 */
#include "platform/ads/SimulatedFullScreenAd.h"

namespace engine::ads {

bool SimulatedFullScreenAd::canShowAd() const {
    const SimulatedAdsSdk* sdk = link_.sdk();
    if (!sdk || destroyed_ || shown_) return false;
    // Only app-open ads expire: one loaded at 100 s can be shown until just before 14500 s, 4 *
    // 3600 later.
    return format_ != AdFormat::AppOpen ||
           sdk->now() - loadedAt_ < SimulatedAdsSdk::kAppOpenExpirySeconds;
}

void SimulatedFullScreenAd::show(RewardEarned rewardEarned) {
    SimulatedAdsSdk* sdk = link_.sdk();
    if (!sdk || destroyed_) return;
    // A refused show leaves the ad as it was: the game may hold it and try again.
    if (const std::string refusal = refusalToShow(*sdk); !refusal.empty()) {
        postFailure(refusal);
        return;
    }
    shown_ = true;
    rewardEarned_ = std::move(rewardEarned);
    sdk->fullScreenOpened(this, [self = weak_from_this()] {
        if (auto ad = self.lock()) ad->close();
    });
    // Posted ahead of the timed close, so the opening is reported first even when
    // fullScreenSeconds is 0.
    link_.post(0.0, [self = weak_from_this()] {
        if (auto ad = self.lock(); ad && !ad->destroyed_) ad->opened();
    });
    link_.post(sdk->config().fullScreenSeconds, [self = weak_from_this()] {
        if (auto ad = self.lock()) ad->close();
    });
}

void SimulatedFullScreenAd::destroy() {
    if (destroyed_) return;
    // From here close() returns early, so an ad destroyed while on screen earns no reward and
    // reports no closing.
    destroyed_ = true;
    if (SimulatedAdsSdk* sdk = link_.sdk()) sdk->fullScreenGone(this);
}

void SimulatedFullScreenAd::close() {
    SimulatedAdsSdk* sdk = link_.sdk();
    if (!sdk || destroyed_ || sdk->fullScreenOnScreen() != this) return;
    // The game's handler may drop its last reference to this ad.
    const std::shared_ptr<SimulatedFullScreenAd> keep = shared_from_this();
    if (format_ == AdFormat::Rewarded && rewardEarned_) rewardEarned_(Reward{});
    sdk->fullScreenGone(this);
    if (events.fullScreenContentClosed) events.fullScreenContentClosed();
}

void SimulatedFullScreenAd::opened() {
    if (events.fullScreenContentOpened) events.fullScreenContentOpened();
    // Checked again before each event, since the handler before it may have destroyed the ad.
    if (!destroyed_ && events.impressionRecorded) events.impressionRecorded();
    if (!destroyed_ && events.paid)
        events.paid({SimulatedAdsSdk::kImpressionValueMicros * 10, "USD"});
}

std::string SimulatedFullScreenAd::refusalToShow(const SimulatedAdsSdk& sdk) const {
    // Comes first, so a second show of the ad on screen is refused as already shown, not as
    // another ad.
    if (!canShowAd()) return "The ad was shown already or has expired.";
    if (sdk.fullScreenOnScreen()) return "Another ad is on the screen.";
    if (sdk.config().fillOf(format_) == Fill::FailShow) return "The ad failed to show.";
    return {};
}

void SimulatedFullScreenAd::postFailure(std::string message) {
    link_.post(0.0, [self = weak_from_this(), message = std::move(message)] {
        auto ad = self.lock();
        if (!ad || ad->destroyed_ || !ad->events.fullScreenContentFailed) return;
        ad->events.fullScreenContentFailed({1, message});
    });
}

}  // namespace engine::ads
