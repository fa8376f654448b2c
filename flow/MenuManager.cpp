#include "flow/MenuManager.h"

#include "flow/PanelActions.h"
#include "flow/Progress.h"
#include "flow/QualitySetting.h"
#include "flow/Rating1.h"
#include "flow/SoundManager.h"
#include "monetisation/AdsManagerR.h"
#include "monetisation/CrossPromo.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

REGISTER_BEHAVIOUR(MenuManager);

namespace {

// The ad manager's loading panel holds the game, so the player loses no time waiting for the ad,
// but the scene load it covers is the menu's own: counted in real time, the chapter loads under
// the panel before the ad shows, as on a phone.
engine::SequenceWait waitUnderTheAdsLoadingPanel() {
    return engine::waitReal(1.0);
}

}  // namespace

void MenuManager::reflect(engine::Reflector<MenuManager>& r) {
    r.field("resumeButton", &MenuManager::resumeButton)
        .field("loadingPanel", &MenuManager::loadingPanel)
        .field("settingPanel", &MenuManager::settingPanel)
        .field("exitPanel", &MenuManager::exitPanel)
        .field("levels", &MenuManager::levels)
        .field("MusicSliders", &MenuManager::MusicSliders)
        .field("SoundSliders", &MenuManager::SoundSliders)
        .field("qualityLabel", &MenuManager::qualityLabel)
        .field("chapterSelectionPanel", &MenuManager::chapterSelectionPanel)
        .field("BackKey", &MenuManager::BackKey)
        .field("backButtons", &MenuManager::backButtons)
        .op("StartGame", &MenuManager::StartGame)
        .op("LevelSelectionBackButton", &MenuManager::LevelSelectionBackButton)
        .op("LevelSelection", &MenuManager::LevelSelection)
        .op("ResumeGame", &MenuManager::ResumeGame)
        .op("ShowSettingPanel", &MenuManager::ShowSettingPanel)
        .op("HideSettingPanel", &MenuManager::HideSettingPanel)
        .op("MusicSlider", &MenuManager::MusicSlider)
        .op("SoundSlider", &MenuManager::SoundSlider)
        .op("ToggleQuality", &MenuManager::ToggleQuality)
        .op("ShowExitPanel", &MenuManager::ShowExitPanel)
        .op("HideExitPanel", &MenuManager::HideExitPanel)
        .op("QuitGame", &MenuManager::QuitGame)
        .op("ShowRateUsPanel", &MenuManager::ShowRateUsPanel)
        .op("PrivacyPolicy", &MenuManager::PrivacyPolicy);
}

void MenuManager::start() {
    CrossPromo::ShowCrossPromotionIcon();
    withAds([](AdsManagerR& ads) { ads.ShowBanner(); });
    engine::Time::setTimeScale(1.f);
    // Said where a run first shows its progress; the values stay as stored.
    progress::warnOutOfRange();
    LevelUnlockChecking();
    engine::show(resumeButton, progress::store().getInt(progress::kNewGame) != 0);
    // The menu reads the volumes with default 0, unlike the managers that play them (default 1).
    // The slider shows a volume out of range at its end, without storing that end in its place.
    if (SoundSliders)
        SoundSliders->setValueWithoutNotify(progress::store().getFloat(progress::kSound, 0.f));
    if (MusicSliders)
        MusicSliders->setValueWithoutNotify(progress::store().getFloat(progress::kMusic, 0.f));
    showQuality();
    progress::store().flush();
}

void MenuManager::update() {
    if (engine::Input::getKeyDown(BackKey)) pressBackKey();
}

void MenuManager::pressBackKey() {
    Rating1* rating = Rating1::instance.get();
    if (rating && rating->rateUs && rating->rateUs->activeInHierarchy()) {
        rating->CloseRateUs();  // what the prompt's close button does
        return;
    }
    // The loading panel covers every button, so on the way into a chapter nothing is pressed.
    for (const engine::Ref<engine::Button>& button : backButtons) {
        if (button && button->reachable()) {
            button->click();
            return;
        }
    }
}

void MenuManager::LevelUnlockChecking() {
    // "LevelLocked" is read as stored, anew before each step: a negative value unlocks nothing,
    // and unlocking never goes past the last button, however large the value.
    for (int i = 0; i <= progress::store().getInt(progress::kLevelLocked) &&
                    i < static_cast<int>(levels.size());
         ++i) {
        engine::SceneObject* level = levels[static_cast<std::size_t>(i)].get();
        if (!level) continue;
        if (auto* button = level->getComponent<engine::Button>()) button->interactable = true;
        engine::SceneObject* face = level->child(0);
        if (engine::SceneObject* lockIcon = face ? face->child(1) : nullptr)
            lockIcon->setActive(false);
    }
}

void MenuManager::StartGame() {
    CrossPromo::HideCrossPromotionIcon();
    playButtonSound();
    engine::show(chapterSelectionPanel, true);
}

void MenuManager::LevelSelectionBackButton() {
    buttonSound();
    engine::show(chapterSelectionPanel, false);
    CrossPromo::ShowCrossPromotionIcon();
}

void MenuManager::LevelSelection(int a) {
    buttonSound();
    startSequence(GotoMainGameFromLevelSelection(a));
}

void MenuManager::ResumeGame() {
    CrossPromo::HideCrossPromotionIcon();
    playButtonSound();
    startSequence(GotoMainGame());
}

void MenuManager::ShowSettingPanel() {
    buttonSound();
    CrossPromo::HideCrossPromotionIcon();
    engine::show(settingPanel, true);
}

void MenuManager::HideSettingPanel() {
    buttonSound();
    CrossPromo::ShowCrossPromotionIcon();
    engine::show(settingPanel, false);
}

void MenuManager::MusicSlider(float currentValue) {
    progress::store().setFloat(progress::kMusic, currentValue);
}

void MenuManager::SoundSlider(float currentValue) {
    progress::store().setFloat(progress::kSound, currentValue);
}

void MenuManager::ToggleQuality() {
    buttonSound();
    const bool high = engine::renderQuality() == engine::RenderQuality::High;
    quality::choose(high ? engine::RenderQuality::Low : engine::RenderQuality::High);
    showQuality();
}

void MenuManager::showQuality() {
    if (!qualityLabel) return;
    qualityLabel->text =
        engine::renderQuality() == engine::RenderQuality::High ? "QUALITY: HIGH" : "QUALITY: LOW";
}

void MenuManager::ShowExitPanel() {
    buttonSound();
    CrossPromo::HideCrossPromotionIcon();
    engine::show(exitPanel, true);
}

void MenuManager::HideExitPanel() {
    buttonSound();
    CrossPromo::ShowCrossPromotionIcon();
    engine::show(exitPanel, false);
}

void MenuManager::QuitGame() {
    buttonSound();
    engine::loadScene(progress::kQuitScene);
}

void MenuManager::ShowRateUsPanel() {
    buttonSound();
    CrossPromo::HideCrossPromotionIcon();
    if (Rating1* rating = Rating1::instance.get()) engine::show(rating->rateUs, true);
}

void MenuManager::PrivacyPolicy() {
    openPrivacyPolicy();
}

engine::Sequence MenuManager::GotoMainGameFromLevelSelection(int a) {
    engine::show(loadingPanel, true);
    co_await engine::wait(1.0);
    withAds([](AdsManagerR& ads) { ads.ShowInterstitial(); });
    co_await waitUnderTheAdsLoadingPanel();
    // A load takes effect after the frame, so the chapter stored here is what the scene reads.
    if (a == 0) {
        engine::loadScene(progress::kFirstChapterScene);
        progress::store().setInt(progress::kMissionSelected, 0);
    } else if (a >= 1 && a < progress::kChapterCount) {
        progress::store().setInt(progress::kMissionSelected, a);
        engine::loadScene(progress::kChaptersScene);
    }
}

engine::Sequence MenuManager::GotoMainGame() {
    engine::show(loadingPanel, true);
    co_await engine::wait(1.0);
    withAds([](AdsManagerR& ads) { ads.ShowInterstitial(); });
    co_await waitUnderTheAdsLoadingPanel();
    engine::loadScene(progress::missionSelected() != 0 ? progress::kChaptersScene
                                                       : progress::kFirstChapterScene);
}
