#include "monetisation/AdsManagerR.h"

REGISTER_BEHAVIOUR(AdsManagerR);

void AdsManagerR::reflect(engine::Reflector<AdsManagerR>& r) {
    r.field("BannerBackImage", &AdsManagerR::BannerBackImage)
        .field("isInterstitial1Loading", &AdsManagerR::isInterstitial1Loading)
        .field("isBannerShowing", &AdsManagerR::isBannerShowing)
        .field("isMRECShowing", &AdsManagerR::isMRECShowing)
        .op("ShowBanner", &AdsManagerR::ShowBanner)
        .op("HideBanner", &AdsManagerR::HideBanner)
        .op("ShowInterstitial", &AdsManagerR::ShowInterstitial)
        .op("IsInterstitialReady", &AdsManagerR::IsInterstitialReady)
        .op("PrivacyPolicy", &AdsManagerR::PrivacyPolicy)
        .op("MoreGames", &AdsManagerR::MoreGames)
        .op("RateUs", &AdsManagerR::RateUs)
        .op("ShowMREC", &AdsManagerR::ShowMREC)
        .op("HideMREC", &AdsManagerR::HideMREC)
        .op("FetchAndCheckRewardedAd", &AdsManagerR::FetchAndCheckRewardedAd)
        .op("GetReward", &AdsManagerR::GetReward);
}

void AdsManagerR::awake() {
    claimInstance(*this);
}

void AdsManagerR::ShowBanner() {
    isBannerShowing = true;
    if (BannerBackImage) BannerBackImage->setActive(true);
}

void AdsManagerR::HideBanner() {
    isBannerShowing = false;
    if (BannerBackImage) BannerBackImage->setActive(false);
}

void AdsManagerR::ShowInterstitial() {
    // No interstitial is ever loaded yet, so asking for one only requests it.
    isInterstitial1Loading = true;
}
