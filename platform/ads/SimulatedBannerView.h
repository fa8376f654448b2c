#pragma once

#include <memory>

#include "platform/ads/BannerView.h"
#include "platform/ads/SdkLink.h"

namespace engine::ads {

// A banner view of the simulated SDK: its load answers with the fill its format has when the
// load is asked for; a loaded banner shows itself, then records its impression and pays.
class SimulatedBannerView : public BannerView,
                            public std::enable_shared_from_this<SimulatedBannerView> {
public:
    SimulatedBannerView(SimulatedAdsSdk& sdk, AdFormat format, AdSize size, AdPosition position)
        : link_(sdk), format_(format), size_(size), position_(position) {}

    void loadAd(const AdRequest& request) override;
    void show() override;
    void hide() override { visible_ = false; }
    void destroy() override;
    bool isLoaded() const override { return loaded_; }
    bool isVisible() const override { return visible_ && loaded_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }

private:
    void loadedNow();

    SdkLink link_;
    AdFormat format_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
};

}  // namespace engine::ads
