/*
 * Sets game time running as the scene awakes, then answers scene events and panel buttons.
 * Progress goes through the shared store: one op reads it to pick a cut-scene, others write the
 * chapter the next scene is to play. Pausing, resuming, replaying and going home are handed to
 * shared functions, while the second cut-scene runs as a timed sequence.
 */
#include "flow/GameManager.h"

#include "flow/PanelActions.h"
#include "flow/Progress.h"
#include "flow/SoundManager.h"
#include "monetisation/AdsManagerR.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

REGISTER_BEHAVIOUR(GameManager);

void GameManager::reflect(engine::Reflector<GameManager>& r) {
    r.field("cutScenes", &GameManager::cutScenes)
        .field("chapters", &GameManager::chapters)
        .field("meassage", &GameManager::meassage)
        .field("fader", &GameManager::fader)
        .field("pausePanel", &GameManager::pausePanel)
        .op("MissionSelection", &GameManager::MissionSelection)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("PauseGame", &GameManager::PauseGame)
        .op("Resume", &GameManager::Resume)
        .op("Replay", &GameManager::Replay)
        .op("Home", &GameManager::Home)
        .op("OnShootingZombie", &GameManager::OnShootingZombie)
        .op("Mission1Complete", &GameManager::Mission1Complete);
}

void GameManager::awake() {
    engine::Time::setTimeScale(1.f);
    instance = this;
    withAds([](AdsManagerR& ads) { ads.HideBanner(); });
}

void GameManager::MissionSelection() {
    const int cutScene = progress::store().getInt(progress::kMissionNo);
    // The sign is tested before the cast, which would turn a negative number into a huge index. A
    // stored 2 with only two cut-scenes shows nothing.
    if (cutScene >= 0 && cutScene <= 2 && static_cast<std::size_t>(cutScene) < cutScenes.size()) {
        engine::show(cutScenes[static_cast<std::size_t>(cutScene)], true);
    }
}

void GameManager::LevelComplete() {
    engine::Log::info("Level Selected" + std::to_string(progress::missionSelected()));
    withAds([](AdsManagerR& ads) { ads.ShowBanner(); });
    if (progress::missionSelected() == progress::levelLocked()) {
        engine::Log::info("Level Locked" + std::to_string(progress::levelLocked()));
        progress::unlockNextIfHighest();
        engine::Log::info(std::to_string(progress::levelLocked()));
    }
    // Stored last, since the test above needs the chapter just finished. With chapter 3 selected
    // and 3 the highest unlocked, the unlock runs and 4 is stored; with chapter 1 selected, the
    // unlock is skipped and 2 is stored.
    progress::store().setInt(progress::kMissionSelected, progress::missionSelected() + 1);
}

void GameManager::PauseGame() {
    pause(pausePanel);
}
void GameManager::Resume() {
    resume(pausePanel);
}

void GameManager::Replay() {
    // Only the two game scenes replay; from any other scene the button does nothing more.
    const std::string& scene = engine::activeSceneName();
    const bool gameScene =
        scene == progress::kFirstChapterScene || scene == progress::kChaptersScene;
    replay(gameScene ? std::string_view(scene) : std::string_view());
}

void GameManager::Home() {
    goHome();
}

void GameManager::OnShootingZombie() {
    startSequence(StartSecondCutScene());
}

void GameManager::Mission1Complete() {
    engine::loadScene(progress::kChaptersScene);
    // The load takes effect after the frame, so the new scene already finds chapter 1 here.
    progress::store().setInt(progress::kMissionSelected, 1);
}

// Counted in game time, so a pause holds it: the fader shows at 2.5 s, and at 4 s the playable
// part gives way to the second cut-scene.
engine::Sequence GameManager::StartSecondCutScene() {
    co_await engine::wait(2.5);
    engine::show(fader, true);
    co_await engine::wait(1.5);
    if (!chapters.empty()) engine::show(chapters[0], false);
    if (cutScenes.size() > 1) engine::show(cutScenes[1], true);
}
