#pragma once

#include <vector>

#include "platform/core/Registry.h"
#include "platform/ui/Slider.h"

// The main menu: chapter selection from the stored progress, resume, settings, exit prompt,
// rating prompt and the privacy-policy link.
class MenuManager : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> resumeButton;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::SceneObject> settingPanel;
    engine::Ref<engine::SceneObject> exitPanel;
    std::vector<engine::Ref<engine::SceneObject>> levels;  // chapter buttons by chapter number
    engine::Ref<engine::Slider> MusicSliders;
    engine::Ref<engine::Slider> SoundSliders;
    engine::Ref<engine::SceneObject> chapterSelectionPanel;

    void start() override;

    void StartGame();
    void LevelSelectionBackButton();
    void LevelSelection(int a);
    void ResumeGame();
    void ShowSettingPanel();
    void HideSettingPanel();
    void MusicSlider(float currentValue);
    void SoundSlider(float currentValue);
    void ShowExitPanel();
    void HideExitPanel();
    void QuitGame();
    void ShowRateUsPanel();
    void PrivacyPolicy();
    void LevelUnlockChecking();

    static void reflect(engine::Reflector<MenuManager>& r);

private:
    engine::Sequence GotoMainGameFromLevelSelection(int a);
    engine::Sequence GotoMainGame();
};
