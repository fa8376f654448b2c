#include "mission/TutorialManager.h"

#include "platform/core/Time.h"

REGISTER_BEHAVIOUR(TutorialManager);

void TutorialManager::reflect(engine::Reflector<TutorialManager>& r) {
    r.op("StartShootTutorial", &TutorialManager::StartShootTutorial)
        .op("TutorialComplete", &TutorialManager::TutorialComplete);
}

// The scale goes to 1 first, so the wait always runs.
void TutorialManager::StartShootTutorial() {
    engine::Time::setTimeScale(1.f);
    startSequence(Wait());
}

// A wait still pending freezes the game again when it ends.
void TutorialManager::TutorialComplete() {
    engine::Time::setTimeScale(1.f);
}

engine::Sequence TutorialManager::Wait() {
    co_await engine::wait(1.0);
    engine::Time::setTimeScale(0.f);
}
