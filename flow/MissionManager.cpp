/*
 * Picks the one mission object that matches the stored chapter when the scene starts, and hands
 * the pause panel's buttons on to the shared steps in PanelActions.
 */
#include "flow/MissionManager.h"

#include "flow/PanelActions.h"
#include "flow/Progress.h"
#include "flow/SoundManager.h"
#include "monetisation/AdsManagerR.h"
#include "platform/core/Time.h"

REGISTER_BEHAVIOUR(MissionManager);

void MissionManager::reflect(engine::Reflector<MissionManager>& r) {
    r.field("missions", &MissionManager::missions)
        .field("pausePanel", &MissionManager::pausePanel)
        .op("PauseGame", &MissionManager::PauseGame)
        .op("Resume", &MissionManager::Resume)
        .op("Replay", &MissionManager::Replay)
        .op("Home", &MissionManager::Home);
}

void MissionManager::start() {
    // Replaying from the pause panel loads this scene with the scale still at 0, so it has to be
    // restored here.
    engine::Time::setTimeScale(1.f);
    const int chapter = progress::missionSelected();
    // Chapter 3 shows missions[2]; chapter 0, or one past the list's end, shows none.
    if (chapter >= 1 && chapter <= 5 && static_cast<std::size_t>(chapter) <= missions.size()) {
        engine::show(missions[static_cast<std::size_t>(chapter - 1)], true);
    }
    withAds([](AdsManagerR& ads) { ads.HideBanner(); });
}

void MissionManager::PauseGame() {
    pause(pausePanel);
}
void MissionManager::Resume() {
    resume(pausePanel);
}

void MissionManager::Replay() {
    replay(progress::kChaptersScene);
}

void MissionManager::Home() {
    goHome();
}
