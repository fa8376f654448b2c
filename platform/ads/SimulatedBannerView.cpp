/*
 * Answers a banner's load through callbacks posted to the SDK, each holding the view weakly, so a
 * view dropped or destroyed in the meantime reports nothing.
 */
#include "platform/ads/SimulatedBannerView.h"

namespace engine::ads {

void SimulatedBannerView::loadAd(const AdRequest&) {
    SimulatedAdsSdk* sdk = link_.sdk();
    if (!sdk || destroyed_) return;
    // Any fill but NoFill loads the banner, FailShow included.
    const bool filled = sdk->config().fillOf(format_) != Fill::NoFill;
    link_.post(sdk->config().loadSeconds, [self = weak_from_this(), filled] {
        auto view = self.lock();
        if (!view || view->destroyed_) return;
        if (filled) {
            view->loadedNow();
        } else if (view->events.loadFailed) {
            view->events.loadFailed(SimulatedAdsSdk::noFill());
        }
    });
}

void SimulatedBannerView::show() {
    if (!destroyed_) visible_ = true;
}

void SimulatedBannerView::destroy() {
    destroyed_ = true;
    visible_ = false;
}

void SimulatedBannerView::loadedNow() {
    loaded_ = true;
    visible_ = true;
    if (events.loaded) events.loaded();
    // Posted rather than called here, so a `loaded` handler that hides or destroys the banner
    // leaves no impression and no payment behind.
    link_.post(0.0, [self = weak_from_this()] {
        auto view = self.lock();
        if (!view || view->destroyed_ || !view->isVisible()) return;
        if (view->events.impressionRecorded) view->events.impressionRecorded();
        if (view->events.paid) view->events.paid({SimulatedAdsSdk::kImpressionValueMicros, "USD"});
    });
}

}  // namespace engine::ads
