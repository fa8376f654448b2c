/*
 * Carries out the button steps that several panels share: the click sound, the time scale, the ad
 * banner, and a panel change or scene load. pause and resume mirror each other, so whatever one
 * sets the other has to undo.
 */
#include "flow/PanelActions.h"

#include "flow/Progress.h"
#include "flow/SoundManager.h"
#include "monetisation/AdsManagerR.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

void pause(const engine::Ref<engine::SceneObject>& pausePanel) {
    withAds([](AdsManagerR& ads) {
        ads.ShowInterstitial();
        ads.ShowBanner();
    });
    buttonSound();
    engine::Time::setTimeScale(0.f);
    engine::show(pausePanel, true);
}

void resume(const engine::Ref<engine::SceneObject>& pausePanel) {
    buttonSound();
    engine::Time::setTimeScale(1.f);
    withAds([](AdsManagerR& ads) { ads.HideBanner(); });
    engine::show(pausePanel, false);
}

void goHome() {
    // The time scale is left alone: the menu sets it back to 1 when it starts.
    buttonSound();
    engine::loadScene(progress::kMenuScene);
}

// Leaves the time scale as it is, so after a pause the loaded scene's start must set it back to 1.
void replay(std::string_view scene) {
    buttonSound();
    withAds([](AdsManagerR& ads) { ads.HideBanner(); });
    if (!scene.empty()) engine::loadScene(scene);
}

void openPrivacyPolicy() {
    buttonSound();
    withAds([](AdsManagerR& ads) { ads.PrivacyPolicy(); });
}
