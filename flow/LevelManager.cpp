#include "flow/LevelManager.h"

#include <algorithm>

#include "flow/PanelActions.h"
#include "flow/Progress.h"
#include "flow/Rating1.h"
#include "flow/SoundManager.h"
#include "flow/TimerManager.h"
#include "monetisation/AdsManagerR.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSettings.h"

REGISTER_BEHAVIOUR(LevelManager);

namespace {

// The outcome's wait before its panel: the world has faded out by then.
constexpr double kOutcomeWait = 3.0;

}  // namespace

void LevelManager::reflect(engine::Reflector<LevelManager>& r) {
    r.field("levelFailed", &LevelManager::levelFailed)
        .field("levelComplete", &LevelManager::levelComplete)
        .field("familyDiePanel", &LevelManager::familyDiePanel)
        .field("fader", &LevelManager::fader)
        .field("clips", &LevelManager::clips)
        .field("familyDieReason", &LevelManager::familyDieReason)
        .field("timeRanOutWords", &LevelManager::timeRanOutWords)
        .op("Die", &LevelManager::Die)
        .op("FamilyDeath", &LevelManager::FamilyDeath)
        .op("TimeRanOut", &LevelManager::TimeRanOut)
        .op("LevelComplete", &LevelManager::LevelComplete)
        .op("NextLevel", &LevelManager::NextLevel)
        .op("Replay", &LevelManager::Replay)
        .op("Home", &LevelManager::Home);
}

void LevelManager::start() {
    if (Rating1* rating = Rating1::instance.get()) rateUsPanel = rating->rateUs;
    timer = getComponent<TimerManager>();
    engine::Time::setTimeScale(1.f);
    source = getComponent<engine::AudioSource>();
}

void LevelManager::LevelComplete() {
    if (timer) timer->timerIsRunning = false;
    startSequence(Complete());
}

void LevelManager::TimeRanOut() {
    if (familyDieReason) familyDieReason->text = timeRanOutWords;
    FamilyDeath();
}

void LevelManager::fadeAndPlay(std::size_t clip) {
    engine::show(fader, true);
    if (source && clip < clips.size()) {
        source->setClip(clips[clip]);
        source->play();
    }
}

// Frame by frame in the game's time, so a paused game holds the fade where it is, and a replay,
// loading the scene anew, starts from a clear view. Blows that land on the dead player start the
// outcome again; the view only ever darkens on, never back.
engine::Sequence LevelManager::FadingView() {
    const auto fadeTo = [](double faded) {
        if (engine::RenderSettings* settings = engine::RenderSettings::active())
            settings->fade = std::max(settings->fade, static_cast<float>(faded));
    };
    for (double faded = 0.0; faded < kOutcomeWait; faded += engine::Time::deltaTime()) {
        fadeTo(faded / kOutcomeWait);
        co_await engine::nextFrame();
    }
    fadeTo(1.0);
}

engine::Sequence LevelManager::Dying() {
    fadeAndPlay(0);
    startSequence(FadingView());
    co_await engine::wait(kOutcomeWait);
    withAds([](AdsManagerR& ads) {
        ads.ShowInterstitial();
        ads.ShowBanner();
    });
    engine::show(levelFailed, true);
    engine::Time::setTimeScale(0.f);
}

engine::Sequence LevelManager::FamilyDying() {
    fadeAndPlay(2);
    startSequence(FadingView());
    co_await engine::wait(kOutcomeWait);
    if (familyDiePanel) {
        withAds([](AdsManagerR& ads) {
            ads.ShowBanner();
            ads.ShowInterstitial();
        });
        engine::show(familyDiePanel, true);
    }
    engine::Time::setTimeScale(0.f);
}

engine::Sequence LevelManager::Complete() {
    co_await engine::wait(kOutcomeWait);
    fadeAndPlay(1);
    co_await engine::wait(kOutcomeWait);
    withAds([](AdsManagerR& ads) {
        ads.ShowBanner();
        ads.ShowInterstitial();
    });
    engine::show(levelComplete, true);
    const int chapter = progress::missionSelected();
    if (chapter == 1 || chapter == 3 || chapter == 5) engine::show(rateUsPanel, true);
}

void LevelManager::NextLevel() {
    buttonSound();
    if (progress::unlockNextIfHighest()) progress::store().flush();
    // The step past the last chapter is stored as it is, so the test below reads `next`: read
    // back from the store it would be chapter 0 already.
    const int next = progress::missionSelected() + 1;
    progress::store().setInt(progress::kMissionSelected, next);
    progress::store().flush();
    engine::Log::info(std::to_string(next));
    withAds([](AdsManagerR& ads) { ads.HideBanner(); });
    if (next < progress::kChapterCount) {
        engine::loadScene(progress::kChaptersScene);
    } else {
        // After the last chapter the game goes on with chapter 0.
        progress::store().setInt(progress::kMissionSelected, 0);
        engine::loadScene(progress::kFirstChapterScene);
    }
}

void LevelManager::Replay() {
    replay(progress::kChaptersScene);
}

void LevelManager::Home() {
    buttonSound();
    progress::unlockNextIfHighest();
    engine::loadScene(progress::kMenuScene);
}
