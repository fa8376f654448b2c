#pragma once

#include <vector>

#include "platform/core/Registry.h"
#include "platform/input/Key.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

// The main menu: chapter selection from the stored progress, resume, settings, exit prompt,
// rating prompt and the privacy-policy link. The back key closes the open panel as its own close
// button does, and with none open asks whether to quit, as a phone's back key does on a game's
// first screen.
class MenuManager : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> resumeButton;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::SceneObject> settingPanel;
    engine::Ref<engine::SceneObject> exitPanel;
    std::vector<engine::Ref<engine::SceneObject>> levels;  // chapter buttons by chapter number
    engine::Ref<engine::Slider> MusicSliders;
    engine::Ref<engine::Slider> SoundSliders;
    // The settings' quality button's words, which say the quality drawn now.
    engine::Ref<engine::Text> qualityLabel;
    engine::Ref<engine::SceneObject> chapterSelectionPanel;
    engine::Key BackKey = engine::Key::Escape;
    // What the back key presses: the first a finger could reach, so an open panel's close button
    // before the exit button it covers (the rating prompt, kept from the first scene, closes
    // before any of them).
    std::vector<engine::Ref<engine::Button>> backButtons;

    void start() override;
    void update() override;

    void StartGame();
    void LevelSelectionBackButton();
    void LevelSelection(int a);
    void ResumeGame();
    void ShowSettingPanel();
    void HideSettingPanel();
    void MusicSlider(float currentValue);
    void SoundSlider(float currentValue);
    // The settings' quality button: from high to low and back, stored at once.
    void ToggleQuality();
    void ShowExitPanel();
    void HideExitPanel();
    void QuitGame();
    void ShowRateUsPanel();
    void PrivacyPolicy();
    void LevelUnlockChecking();

    static void reflect(engine::Reflector<MenuManager>& r);

private:
    void pressBackKey();
    void showQuality();
    engine::Sequence GotoMainGameFromLevelSelection(int a);
    engine::Sequence GotoMainGame();
};
