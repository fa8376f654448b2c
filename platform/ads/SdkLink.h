#pragma once

#include <functional>
#include <memory>

#include "platform/ads/SimulatedAdsSdk.h"

namespace engine::ads {

// What every simulated ad and the consent form hold of the simulated SDK: they post their
// callbacks through it while it lives, and report nothing once it is gone.
class SdkLink {
public:
    explicit SdkLink(SimulatedAdsSdk& sdk) : sdk_(&sdk), life_(sdk.lifeToken()) {}

    SimulatedAdsSdk* sdk() const { return life_.expired() ? nullptr : sdk_; }
    void post(double delay, std::function<void()> callback) const {
        if (SimulatedAdsSdk* live = sdk()) live->post(delay, std::move(callback));
    }

private:
    SimulatedAdsSdk* sdk_;
    std::weak_ptr<char> life_;
};

}  // namespace engine::ads
