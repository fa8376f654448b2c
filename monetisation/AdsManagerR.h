#pragma once

#include <string>

#include "platform/core/Registry.h"
#include "platform/core/Singleton.h"

// The one behaviour through which the game uses advertising. It outlives scene loads, so the one
// made in the first scene serves every later scene. Its behaviour starts disabled in the first
// scene: the privacy acceptance enables it.
//
// For now it stands in front of no ads SDK: the banner operations show and hide the backing image
// behind the banner, an interstitial asked for is only requested, and the rest does nothing.
class AdsManagerR : public engine::Behaviour, public engine::KeptSingleton<AdsManagerR> {
public:
    engine::Ref<engine::SceneObject> BannerBackImage;
    bool isInterstitial1Loading = false;
    bool isBannerShowing = false;
    bool isMRECShowing = false;

    void awake() override;

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    bool IsInterstitialReady() { return false; }
    void PrivacyPolicy() {}
    void MoreGames() {}
    void RateUs() {}
    void ShowMREC() { isMRECShowing = true; }
    void HideMREC() { isMRECShowing = false; }
    void FetchAndCheckRewardedAd(std::string) {}
    void GetReward() {}

    static void reflect(engine::Reflector<AdsManagerR>& r);
};

// What every caller in the game does: the ad manager, when there is one.
template <class Call>
void withAds(Call call) {
    if (AdsManagerR* ads = AdsManagerR::instance.get()) call(*ads);
}
