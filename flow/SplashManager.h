#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

// The first scene: the privacy prompt links to the policy and its acceptance starts the ad
// manager; the start button loads the menu.
class SplashManager : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::SceneObject> adsManager;
    engine::Ref<engine::AudioSource> source;

    void Accept();
    void StartGame();
    void PrivacyPolicy();

    static void reflect(engine::Reflector<SplashManager>& r);

private:
    engine::Sequence ShowLoading();
};
