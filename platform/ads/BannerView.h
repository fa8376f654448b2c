#pragma once

#include <functional>

#include "platform/ads/AdTypes.h"

namespace engine::ads {

// The handlers a banner view calls, each at a frame boundary on the main loop.
struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void(const AdValue&)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenContentOpened;
    std::function<void()> fullScreenContentClosed;
};

// A banner on the screen at an anchor. It shows itself when its ad has loaded; hide() and
// show() change that afterwards. After destroy() it reports nothing more.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;

    virtual bool isLoaded() const = 0;
    virtual bool isVisible() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;

    BannerEvents events;
};

}  // namespace engine::ads
