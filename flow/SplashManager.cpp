/*
 * Handles the first scene's buttons: accepting the terms enables the ad component, and starting
 * the game runs a timed sequence that ends in the menu.
 */
#include "flow/SplashManager.h"

#include "flow/PanelActions.h"
#include "flow/Progress.h"
#include "monetisation/AdsManagerR.h"

REGISTER_BEHAVIOUR(SplashManager);

void SplashManager::reflect(engine::Reflector<SplashManager>& r) {
    r.field("loadingPanel", &SplashManager::loadingPanel)
        .field("adsManager", &SplashManager::adsManager)
        .field("source", &SplashManager::source)
        .op("Accept", &SplashManager::Accept)
        .op("StartGame", &SplashManager::StartGame)
        .op("PrivacyPolicy", &SplashManager::PrivacyPolicy);
}

// With no ad object set, or no ad component on it, accepting does nothing.
void SplashManager::Accept() {
    if (!adsManager) return;
    if (AdsManagerR* ads = adsManager->getComponent<AdsManagerR>()) ads->setEnabled(true);
}

void SplashManager::PrivacyPolicy() {
    openPrivacyPolicy();
}

void SplashManager::StartGame() {
    startSequence(ShowLoading());
}

engine::Sequence SplashManager::ShowLoading() {
    if (source) source->play();
    engine::show(loadingPanel, true);
    // The sequence is suspended here, so frames go on and the loading panel stays visible for two
    // seconds before the menu loads.
    co_await engine::wait(2.0);
    engine::loadScene(progress::kMenuScene);
}
